#pragma once

#include "base/clock.h"

namespace velmora {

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
