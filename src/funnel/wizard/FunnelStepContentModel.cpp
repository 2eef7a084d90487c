/*
 * Picks the questions, title and contact field from the type and channel in the config, and writes
 * single texts back. The field pointer that contactField() returns has the type setText() takes,
 * so an input can read and store its value without knowing the channel.
 */
#include "FunnelStepContentModel.h"
#include "funnel/model/FunnelDraft.h"
#include "projects/FunnelType.h"

QString FunnelStepContentModel::typeTitle(const QString& rawType)
{
    return QStringLiteral("Speziell für: ") + FunnelTypes::title(FunnelTypes::orFreebie(rawType));
}

FunnelStepContentModel::ContactField FunnelStepContentModel::contactField(const QString& channel)
{
    if (channel == QStringLiteral("email"))
        return {Contact::email, QStringLiteral("E-Mail-Adresse"), &FunnelConfig::Content::email};
    if (channel == QStringLiteral("calendar"))
        return {Contact::calendar, QStringLiteral("Termin-Link (z. B. Calendly)"), &FunnelConfig::Content::calendarUrl};
    return {Contact::whatsapp, QStringLiteral("WhatsApp-Nummer, z. B. +49 151 23456789"),
            &FunnelConfig::Content::whatsappNumber};
}

QList<DepthQuestion> FunnelStepContentModel::offerQuestions(const FunnelConfig& config)
{
    // Compares the type as stored; an unknown one is not "biolink" and gets the questions.
    return config.funnel.type == QStringLiteral("biolink") ? QList<DepthQuestion>() : FunnelDepth::offer();
}

QList<DepthQuestion> FunnelStepContentModel::typeQuestions(const FunnelConfig& config)
{
    return FunnelDepth::forType(FunnelTypes::orFreebie(config.funnel.type));
}

void FunnelStepContentModel::setText(FunnelDraft& draft, QString FunnelConfig::Content::*field, const QString& text)
{
    // Checked before the document is copied, so an unchanged text costs no copy and no
    // setConfig().
    if (draft.config().content.*field == text)
        return;
    FunnelConfig config = draft.config();
    config.content.*field = text;
    draft.setConfig(config);
}

void FunnelStepContentModel::setCompany(FunnelDraft& draft, const QString& company)
{
    // The company sits one level deeper, in the legal block, out of reach of setText()'s field
    // pointer.
    if (draft.config().content.legal.company == company)
        return;
    FunnelConfig config = draft.config();
    config.content.legal.company = company;
    draft.setConfig(config);
}
