#pragma once
#include "projects/DesignBase.h"
#include "funnel/assist/ClaudeListQuery.h"
#include "funnel/assist/DesignPrompts.h"
#include "projects/StyleKind.h"

#include <QObject>
#include <optional>

// The rules of the design base picker: base, tone, style kind and design prompt live in the
// draft's depth entries "basis", "modus", "stilart" and "designprompt"; the proposals of the
// last request, busy and the note are this model's own and go with it. A late answer is
// dropped when the draft meanwhile holds another funnel or the model is gone. Main thread.
class DesignBasePickerModel : public QObject {
    Q_OBJECT
public:
    explicit DesignBasePickerModel(FunnelDraft& draft, const DesignBases::ToolFinder& find = AgentEnv::find,
                                   QObject* parent = nullptr);

    // The bases offered on this machine, looked up in the background at first and again when the
    // draft or the settings change; until the first answer only those that need no look-up.
    const QList<DesignBase>& bases() const { return offered; }
    DesignBase base() const;
    void chooseBase(DesignBase base);
    bool showsPrompt() const { return base() == DesignBase::prompt; }

    // "hell", "dunkel" or "beide"; "hell" while unset.
    QString tone() const;
    void chooseTone(const QString& tone);

    std::optional<StyleKind> kind() const;
    // Chooses the kind, or removes the choice when it is the chosen one.
    void toggleKind(const StyleKind& kind);

    const QList<DesignPrompts::Item>& items() const { return proposals; }
    bool busy() const { return query.busy(); }
    const std::optional<QString>& note() const { return query.note(); }
    QString askLabel() const;
    // Not while running nor without an offer.
    bool canAsk() const;
    void run();
    // "Standard-Prompt „<name>“" while a style kind is chosen.
    std::optional<QString> standardLabel() const;
    void useStandardPrompt();

    // The stored design prompt; empty while unset.
    QString prompt() const;
    bool isChosen(const DesignPrompts::Item& item) const;
    void choose(const DesignPrompts::Item& item);
    // Stores the edited text trimmed; blanks only remove the prompt.
    void editPrompt(const QString& text);
    bool canCopy() const;
    // Puts the stored prompt on the clipboard as plain text.
    void copy() const;

signals:
    void changed();

private:
    std::optional<QString> value(const QString& key) const;
    void lookUpBases();

    FunnelDraft& draft;
    DesignBases::ToolFinder find;
    QList<DesignBase> offered;
    bool lookingUp = false;
    bool lookAgain = false;
    QList<DesignPrompts::Item> proposals;
    ClaudeListQuery<DesignPrompts::Item> query;
};
