#pragma once

#include <QDateTime>

namespace velmora {

// The one source of "now". Everything that depends on today's date asks a Clock,
// so that tests can pin any date (month edges, year rollover, leap days).
class Clock {
public:
    virtual ~Clock() = default;
    virtual QDateTime now() const = 0;
    QDate today() const { return now().date(); }
};

class SystemClock final : public Clock {
public:
    QDateTime now() const override { return QDateTime::currentDateTime(); }
};

// A clock that stands still at a chosen moment until told otherwise.
class FixedClock final : public Clock {
public:
    explicit FixedClock(QDateTime moment) : m_moment(std::move(moment)) {}
    QDateTime now() const override { return m_moment; }
    void set(const QDateTime& moment) { m_moment = moment; }
    void addDays(int days) { m_moment = m_moment.addDays(days); }
    void addMonths(int months) { m_moment = m_moment.addMonths(months); }

private:
    QDateTime m_moment;
};

} // namespace velmora
