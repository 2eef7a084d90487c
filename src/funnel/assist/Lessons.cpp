#include "Lessons.h"

Lessons& Lessons::shared()
{
    static Lessons* lessons = new Lessons;
    return *lessons;
}

QString Lessons::block(const Project&) const
{
    // No preference has been learned yet.
    return {};
}

QList<Lessons::Rule> Lessons::proposals() const
{
    // Nothing is learned yet, so nothing is proposed.
    return {};
}
