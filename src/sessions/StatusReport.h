#pragma once
#include "records/RateLimits.h"

#include <QJsonObject>
#include <QString>
#include <QtGlobal>
#include <optional>

// What one status-line report of Claude Code tells, read leniently: a value that is missing or
// of another type is absent. Its figures count as the status line shows them: percentages
// whole, costs in cents.
struct StatusReport {
    std::optional<RateLimits> limits; // only when the report holds a "rate_limits" object
    std::optional<QString> sessionID;
    std::optional<double> context; // percent of the context window used
    std::optional<QString> model;
    std::optional<double> cost; // US dollars
    std::optional<QString> folder;

    static StatusReport read(const QJsonObject& report);
    // A number with its fraction cut off towards zero; one that is not finite or too large is
    // held at the nearest end of the range (not a number counts as 0).
    static qint64 whole(double value);
    // Dollars as whole cents, rounded, held in range like `whole`.
    static qint64 cents(double dollars);
    // Whether both limits show the same whole percentages.
    static bool sameWholePercent(const RateLimits& a, const RateLimits& b);
};
