#pragma once
#include "../sessions/StoreTestKit.h"
#include "notch/NotchModel.h"
#include "notch/views/ApprovalCard.h"
#include "notch/views/NotchPanel.h"

#include <QCoreApplication>
#include <QJsonObject>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <memory>

// Permission requests held by a store the way the hook server holds them, and the cards that
// answer them, for the hosts that must keep a card while the store changes around it.
namespace HeldRequests {

// A held request of `session` in `cwd`; the hook's reply lands in the returned list.
inline std::shared_ptr<QStringList> ask(StoreKit& kit, const QString& session, const QString& cwd)
{
    auto replies = std::make_shared<QStringList>();
    const QJsonObject request{{"_path", "/hook"},
                              {"session_id", session},
                              {"hook_event_name", "PermissionRequest"},
                              {"cwd", cwd},
                              {"tool_name", "Bash"},
                              {"tool_input", QJsonObject{{"command", "npm test"}}}};
    kit.store->handle(request, [replies](const QString& body) { replies->append(body); });
    return replies;
}

// Another agent at work: each event reaches the store, and what it merges is let out.
inline void otherSessionsWork(StoreKit& kit, int events)
{
    for (int i = 0; i < events; ++i) {
        if (i > 0)
            QCoreApplication::processEvents();
        kit.event(QStringLiteral("other-%1").arg(i % 3), "PreToolUse",
                  {{"cwd", "/home/u/anderes"}, {"tool_name", "Read"}});
    }
    // Every event asks the store for a merged change signal: the one for the last is still due.
    QSignalSpy merged(kit.store.get(), &Store::changed);
    QVERIFY(merged.wait(10000));
}

inline QPushButton* button(const QWidget& card, const char* name)
{
    return card.findChild<QPushButton*>(QLatin1String(name));
}

inline QLineEdit* reason(const QWidget& card)
{
    return card.findChild<QLineEdit*>(QStringLiteral("reason"));
}

// The notch panel on a 180 × 24 notch, `height` tall when open, placed and shown.
struct ShownPanel {
    NotchModel model;
    std::unique_ptr<NotchPanel> panel;

    ShownPanel(Store& store, int height)
    {
        model.notchWidth = 180;
        model.notchHeight = 24;
        model.setExpandedHeight(height);
        panel = std::make_unique<NotchPanel>(store, model);
        panel->setFrame(QRect(0, 0, 580, height));
        panel->orderFront();
    }
};

// Opens the reason row of a card and types `text` into it.
inline void typeReason(ApprovalCard& card, const QString& text)
{
    QTest::mouseClick(button(card, "deny"), Qt::LeftButton);
    QTest::keyClicks(reason(card), text);
}
}
