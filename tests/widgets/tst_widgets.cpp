/*
 * Qt Test cases for the form widgets: link activation, the link's escaped and coloured rich text,
 * spinner step signals and arrow layout, and the formButton/formLabel helpers. Each slot keeps its
 * widgets on the stack, so nothing outlives a test, and the data-driven link test runs once per
 * row of its _data twin.
 */
#include "widgets/formcontrols.h"
#include "widgets/linklabel.h"
#include "widgets/spinnerbuttons.h"

#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QToolButton>

using namespace Qt::StringLiterals;
using namespace velmora;

class TestWidgets : public QObject {
    Q_OBJECT
private slots:
    // Each row gives the enabled state, whether the release lands inside, and the expected
    // activation count.
    void linkActsOnAClickInsideOnlyWhileEnabled_data()
    {
        QTest::addColumn<bool>("enabled");
        QTest::addColumn<bool>("releasedInside");
        QTest::addColumn<int>("activations");
        QTest::newRow("enabled, inside") << true << true << 1;
        QTest::newRow("enabled, dragged out") << true << false << 0;
        QTest::newRow("disabled") << false << true << 0;
    }
    void linkActsOnAClickInsideOnlyWhileEnabled()
    {
        QFETCH(bool, enabled);
        QFETCH(bool, releasedInside);
        QFETCH(int, activations);
        QWidget form;
        auto* link = placeOnForm(new LinkLabel(u"备份与恢复"_s, &form), u"链接"_s, QRect(10, 10, 80, 24));
        form.show();
        // Waiting for exposure lets the synthetic mouse events reach a shown widget.
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        link->setEnabled(enabled);
        QSignalSpy activated(link, &LinkLabel::activated);
        QTest::mousePress(link, Qt::LeftButton, {}, QPoint(5, 5));
        // (200, 200) lies outside the 80x24 link, so that row checks that a press dragged off
        // before release emits nothing.
        QTest::mouseRelease(link, Qt::LeftButton, {}, releasedInside ? QPoint(6, 6) : QPoint(200, 200));
        QCOMPARE(activated.size(), activations);
    }

    void linkShowsItsTextAsTextAndGreyWhileDisabled()
    {
        LinkLabel link(u"<b>小张</b> & co"_s);
        // The text is HTML-escaped, so markup in it shows literally instead of rendering bold.
        QVERIFY(link.text().contains(u"&lt;b&gt;小张&lt;/b&gt; &amp; co"_s));
        QVERIFY(link.text().contains(u"#0000CC"_s));
        link.setEnabled(false);
        QVERIFY(link.text().contains(u"#808080"_s));
        // Calling setText while disabled must keep the grey colour rather than reset to the link
        // colour.
        link.setText(u"备份"_s);
        QVERIFY(link.text().contains(u">备份<"_s));
        QVERIFY(link.text().contains(u"#808080"_s));
        link.setEnabled(true);
        QVERIFY(link.text().contains(u"#0000CC"_s));
    }

    void spinnerStepsUpAndDown()
    {
        SpinnerButtons spinner;
        spinner.resize(16, 24);
        spinner.show();
        QVERIFY(QTest::qWaitForWindowExposed(&spinner));
        QSignalSpy stepped(&spinner, &SpinnerButtons::stepped);
        spinner.upButton()->click();
        spinner.downButton()->click();
        spinner.downButton()->click();
        QCOMPARE(stepped.size(), 3);
        // Each emission carries +1 for up and -1 for down, in click order.
        QCOMPARE(stepped.at(0).at(0).toInt(), 1);
        QCOMPARE(stepped.at(1).at(0).toInt(), -1);
        QCOMPARE(stepped.at(2).at(0).toInt(), -1);
        // The two arrows share the height, one above the other.
        QVERIFY(spinner.upButton()->geometry().bottom() < spinner.downButton()->geometry().top());
    }

    void formControlsTakeTheirNameAndPlace()
    {
        QWidget form;
        QPushButton* button = formButton(&form, u"按钮1"_s, u"确定"_s, QRect(42, 151, 86, 28));
        QCOMPARE(button->objectName(), u"按钮1"_s);
        QCOMPARE(button->text(), u"确定"_s);
        QCOMPARE(button->geometry(), QRect(42, 151, 86, 28));
        QLabel* label = formLabel(&form, u"标签1"_s, u"姓名"_s, QRect(1, 2, 30, 20));
        // Finding it by that name under form shows the helper both names the label and puts it
        // inside form.
        QCOMPARE(form.findChild<QLabel*>(u"标签1"_s), label);
        QCOMPARE(label->text(), u"姓名"_s);
    }
};

QTEST_MAIN(TestWidgets)
#include "tst_widgets.moc"
