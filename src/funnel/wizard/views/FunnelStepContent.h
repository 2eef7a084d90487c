#pragma once
#include "funnel/assist/FunnelDepth.h"
#include "projects/FunnelConfig.h"

#include <QList>
#include <QWidget>
#include <functional>

class FBSection;
class FunnelDraft;
class QLineEdit;
class QVBoxLayout;
class SegmentedControl;

// Step 3 "Angebot": offer, audience, outcome and price with the offer's depth questions, the
// type's own questions, the contact channel and its address, address form and language, and
// the imprint name with the contact questions, the form service and the profile button.
class FunnelStepContent : public QWidget {
    Q_OBJECT
public:
    explicit FunnelStepContent(FunnelDraft& draft, QWidget* parent = nullptr);

    // A labelled multi-line answer box of `height` bound to one text of the content; no label
    // line for an empty label.
    QWidget* field(const QString& label, QString FunnelConfig::Content::*value, int height);

    FBSection* typeSection() const { return typeBox; }
    SegmentedControl* channelPicker() const { return channel; }
    // The contact field the channel shows now.
    QLineEdit* contactField() const;

private:
    // A column of depth fields, rebuilt only when its question list changes.
    struct DepthList {
        QWidget* box;
        std::function<QList<DepthQuestion>(const FunnelConfig&)> questions;
        QList<DepthQuestion> shown;
    };

    QWidget* offerSection();
    QWidget* typeContent();
    QWidget* contactSection();
    QWidget* addressSection();
    QWidget* legalSection();
    QWidget* depthList(std::function<QList<DepthQuestion>(const FunnelConfig&)> questions);
    QLineEdit* lineEdit(const QString& placeholder, const std::function<QString(const FunnelConfig&)>& read,
                        const std::function<void(const QString&)>& write);
    SegmentedControl* picker(const QList<std::pair<QString, QString>>& segments, QString FunnelConfig::Content::*value);
    void sync(DepthList& list);
    void refresh();

    FunnelDraft& draft;
    QList<std::function<void()>> refreshers;
    QList<DepthList> lists;
    FBSection* typeBox = nullptr;
    QVBoxLayout* column = nullptr;
    SegmentedControl* channel = nullptr;
    QList<std::pair<QString, QLineEdit*>> contacts;
};
