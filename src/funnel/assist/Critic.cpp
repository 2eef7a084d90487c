/*
 * Judges a critique, writes it as comment text, and finds its flaws again in a task's comments.
 * summary() and openFlaws() depend on the same two constants: one writes the heading and the
 * marked flaw lines, the other recognises them. Changing a constant makes comments written earlier
 * unrecognisable.
 */
#include "Critic.h"

namespace {
const QString kPrefix = QStringLiteral("Unabhängige Kritik");
const QString kFlawMark = QStringLiteral("- ");
}

bool Critic::Verdict::bad() const
{
    if (interchangeable)
        return true;
    return std::any_of(grades.cbegin(), grades.cend(), [](const std::pair<QString, int>& grade) {
        // A grade equal to its limit still passes: 5 for "Vertrauen", 7 for the others.
        return grade.second < (grade.first == QLatin1String("Vertrauen") ? 5 : 7);
    });
}

std::optional<Critic::Verdict> Critic::review(const QString&, bool, bool)
{
    // The one-shot critique by `claude` comes with the design helpers; until then there is
    // never a usable answer, which the quality gate reports as such.
    return std::nullopt;
}

QString Critic::summary(const Verdict& verdict)
{
    QStringList grades;
    for (const auto& [name, grade] : verdict.grades)
        grades.append(name + QLatin1Char(' ') + QString::number(grade));
    QString text = kPrefix + QStringLiteral(": ") + grades.join(QStringLiteral(", "))
        + (verdict.interchangeable ? QStringLiteral(". Wirkt austauschbar.") : QStringLiteral("."));
    for (const QString& flaw : verdict.flaws)
        text += QLatin1Char('\n') + kFlawMark + flaw;
    return text;
}

std::optional<QString> Critic::openFlaws(const PipelineTask& task)
{
    const QList<TaskComment> comments = task.comments.value_or(QList<TaskComment>());
    // Searches from the back, which relies on comments being stored oldest first.
    const auto newest = std::find_if(comments.crbegin(), comments.crend(), [](const TaskComment& comment) {
        return comment.text.startsWith(kPrefix + QLatin1Char(':'));
    });
    if (newest == comments.crend())
        return std::nullopt;
    QStringList flaws;
    for (const QString& line : newest->text.split(QLatin1Char('\n')))
        if (line.startsWith(kFlawMark))
            flaws.append(line);
    // Only the newest critique counts: if it lists no flaws, those of older ones are not brought
    // up again.
    if (flaws.isEmpty())
        return std::nullopt;
    return QStringLiteral("Offene Hinweise aus „%1“ (mit erledigen, soweit sie hier zutreffen):\n").arg(task.title)
        + flaws.join(QLatin1Char('\n'));
}
