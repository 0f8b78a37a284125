#pragma once

class QAbstractItemView;

namespace velmora {

// Shows the tooltips of a view's items and headers as plain text. Qt takes a
// tooltip that looks like markup for markup; these texts are names and notes as
// the user typed them (or holiday names from a calendar file), never markup,
// so "<b>x</b>" reads as typed and "<img src=…>" loads nothing.
void showToolTipsAsPlainText(QAbstractItemView* view);

} // namespace velmora
