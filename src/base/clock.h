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

} // namespace velmora
