#pragma once
#include "funnel/assist/FunnelDepth.h"
#include "projects/FunnelConfig.h"

#include <QList>
#include <QString>

class FunnelDraft;

// The rules of the offer step: the question lists it shows, the title of the type section and
// the contact field the channel picks. Every edit replaces the draft's document at once.
namespace FunnelStepContentModel {
// The main contact channel's one address field.
enum class Contact { whatsapp, email, calendar };
struct ContactField {
    Contact contact;
    QString placeholder;
    QString FunnelConfig::Content::*value;
};

// "Speziell für: " and the type's title; an unknown type counts as freebie.
QString typeTitle(const QString& rawType);
// "email" and "calendar" pick their own field; anything else the WhatsApp number.
ContactField contactField(const QString& channel);
// The common offer questions; none for biolink.
QList<DepthQuestion> offerQuestions(const FunnelConfig& config);
// The questions of the type, an unknown one counting as freebie.
QList<DepthQuestion> typeQuestions(const FunnelConfig& config);
// Sets one text of the content and stores the document when it changed.
void setText(FunnelDraft& draft, QString FunnelConfig::Content::*field, const QString& text);
void setCompany(FunnelDraft& draft, const QString& company);
}
