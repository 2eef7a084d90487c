/*
 * Builds its labels once and afterwards rewrites their text, colour and visibility in place.
 * Changes of the session or the store run refresh(), which takes most of its values from
 * SessionRowModel and ends with refreshActivity(). The shared second tick runs refreshActivity()
 * alone, since the time since the last activity grows without any change being signalled. The
 * dictation button is the exception among the children: placeDictation() creates and deletes it as
 * the session needs it.
 */
#include "SessionRow.h"
#include "ui/Brand.h"
#include "ui/Symbols.h"
#include "ui/views/BrandText.h"
#include "ui/views/SecondTick.h"
#include "sessions/views/TerminalDictationButton.h"
#include "agents/views/AgentTag.h"
#include "sessions/SessionLook.h"
#include "notch/SessionRowModel.h"
#include "sessions/views/StatusDot.h"
#include "sessions/Store.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QToolButton>
#include <QVBoxLayout>

namespace {
// Serves as both the button's icon size and the size the symbol is drawn at, so the two must stay
// equal for the icon to fit unscaled.
constexpr qreal kJumpSymbol = 13;
}

// `session` must not be null here: the dot and the agent tag read it while the row is built. Only
// later calls go through the QPointer and cope with a session that is gone.
SessionRow::SessionRow(AgentSession* session, Store& store, QWidget* parent)
    : QWidget(parent), session(session), store(&store), clock([] { return QDateTime::currentDateTimeUtc(); })
{
    setObjectName(QStringLiteral("sessionRow"));
    setToolTip(SessionRowModel::kToolTip);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(8, 8, 8, 8);
    row->setSpacing(10);
    dot = new StatusDot(session->state, 8);
    auto* dotBox = new QVBoxLayout;
    // The top margin lowers the dot towards the middle of the title line: at 8 pixels high it
    // spans pixels 4 to 12 of the row's content.
    dotBox->setContentsMargins(0, 4, 0, 0);
    dotBox->addWidget(dot);
    dotBox->addStretch();
    row->addLayout(dotBox);

    auto* column = new QVBoxLayout;
    column->setSpacing(2);
    // titleLine() also creates the name, state, model, context and activity labels, so it has to
    // run before the first refresh() writes to them.
    column->addLayout(titleLine());
    task = new QWidget;
    auto* taskRow = new QHBoxLayout(task);
    taskRow->setContentsMargins(0, 0, 0, 0);
    taskRow->setSpacing(5);
    auto* taskIcon = new QLabel;
    taskIcon->setPixmap(Symbols::icon(u"rectangle.split.3x1"_symbol, 11, QColor(255, 255, 255, 217)).pixmap(11, 11));
    taskRow->addWidget(taskIcon);
    taskTitle = BrandText::label({}, Brand::font(11, QFont::Medium), QColor(255, 255, 255, 217));
    taskTitle->setObjectName(QStringLiteral("task"));
    taskRow->addWidget(taskTitle, 1);
    column->addWidget(task);
    subtitle = BrandText::label({}, Brand::font(11), BrandText::secondary());
    subtitle->setObjectName(QStringLiteral("subtitle"));
    subtitle->setWordWrap(true);
    column->addWidget(subtitle);
    // The row is top aligned: the title line stays beside the dot however high the row is.
    column->addStretch(1);
    row->addLayout(column, 1);

    // Kept as a member because placeDictation() later inserts its button here, in front of the
    // jump button.
    trailing = new QHBoxLayout;
    trailing->setSpacing(4);
    jump = new QToolButton;
    jump->setObjectName(QStringLiteral("jump"));
    jump->setAutoRaise(true);
    jump->setIconSize(QSize(int(kJumpSymbol), int(kJumpSymbol)));
    // `this->session` is the QPointer member, which the parameter of the same name hides; it reads
    // null once the session is destroyed, where the raw pointer would dangle.
    connect(jump, &QToolButton::clicked, this, [this] {
        if (this->session)
            SessionRowModel::jumpPressed(*this->session);
    });
    trailing->addWidget(jump);
    row->addLayout(trailing);
    // The alignment can be set only after addLayout(), because the row looks for `trailing` among
    // its items. It keeps the buttons beside the title when a wrapped subtitle makes the row
    // higher.
    row->setAlignment(trailing, Qt::AlignTop);

    connect(session, &AgentSession::changed, this, &SessionRow::refresh);
    connect(&store, &Store::changed, this, &SessionRow::refresh);
    connect(&SecondTick::shared(), &SecondTick::tick, this, &SessionRow::refreshActivity);
    SecondTick::shared().listen(this);
    refresh();
}

QLayout* SessionRow::titleLine()
{
    auto* line = new QHBoxLayout;
    line->setSpacing(6);
    name = BrandText::label({}, Brand::font(12.5, QFont::DemiBold), Brand::text);
    name->setObjectName(QStringLiteral("name"));
    line->addWidget(name);
    // The tag is built from the agent once and is not touched by refresh(), unlike the labels
    // around it.
    line->addWidget(new AgentTag(session->agent, false));
    state = BrandText::label({}, Brand::font(10.5), Brand::text);
    state->setObjectName(QStringLiteral("state"));
    line->addWidget(state);
    model = BrandText::label({}, Brand::font(10), BrandText::secondary());
    model->setObjectName(QStringLiteral("model"));
    // The model name gives way first when the line is short.
    model->setMinimumWidth(1);
    line->addWidget(model);
    line->addStretch(1);
    context = BrandText::label({}, Brand::font(10), Brand::subtle);
    context->setObjectName(QStringLiteral("context"));
    line->addWidget(context);
    activity = BrandText::label({}, Brand::font(10), BrandText::secondary());
    activity->setObjectName(QStringLiteral("activity"));
    line->addWidget(activity);
    return line;
}

void SessionRow::setClock(Clock value)
{
    clock = std::move(value);
    // Shows the new clock's time at once instead of at the next tick.
    refreshActivity();
}

void SessionRow::refresh()
{
    // Either object may be destroyed before the row; the labels then keep their last values.
    if (!session || !store)
        return;
    dot->setState(session->state);
    name->setText(session->folderName());
    state->setText(SessionLook::text(session->state));
    BrandText::setColor(state, SessionLook::color(session->state));
    const auto modelName = SessionRowModel::model(*store, session->id);
    model->setText(modelName.value_or(QString()));
    model->setVisible(modelName.has_value());
    const auto contextText = SessionRowModel::contextText(*store, session->id);
    // Without a context text the label is hidden and keeps its old text and colour, which the next
    // value overwrites before they can be seen.
    context->setVisible(contextText.has_value());
    if (contextText) {
        context->setText(*contextText);
        // The colour comes from the stored percentage, not from the text shown.
        BrandText::setColor(context, SessionRowModel::contextColor(store->contextPercent().value(session->id)));
    }
    const auto linked = SessionRowModel::taskTitle(session->id);
    // Hides icon and title together, so an unlinked session leaves no gap in the column.
    task->setVisible(linked.has_value());
    taskTitle->setText(linked.value_or(QString()));
    subtitle->setText(SessionRowModel::subtitle(*session));
    // An empty label would still take up a line's height, so it is hidden.
    subtitle->setVisible(!subtitle->text().isEmpty());
    const SessionRowModel::Jump kind = SessionRowModel::jump(*session);
    jump->setIcon(Symbols::icon(SessionRowModel::jumpSymbol(kind), kJumpSymbol, Brand::subtle));
    jump->setToolTip(SessionRowModel::jumpToolTip(kind));
    // Has to stay behind the null check above, as placeDictation() dereferences the session
    // without one of its own.
    placeDictation();
    refreshActivity();
}

void SessionRow::refreshActivity()
{
    if (session)
        activity->setText(SessionRowModel::activity(*session, clock()));
}

void SessionRow::placeDictation()
{
    // `dictation` doubles as the record of whether the button exists, so repeated calls with the
    // same answer change nothing.
    const bool wanted = SessionRowModel::showsDictation(*session);
    if (wanted && !dictation) {
        dictation = new TerminalDictationButton(session, true);
        trailing->insertWidget(0, dictation);
    } else if (!wanted && dictation) {
        // Deleting the widget also takes it out of `trailing`. The pointer must be cleared with
        // it, or the next refresh would take the button for present.
        delete dictation;
        dictation = nullptr;
    }
}

void SessionRow::mouseDoubleClickEvent(QMouseEvent* event)
{
    if (session)
        SessionRowModel::openInDashboard(*session);
    // The base class treats the double click as a press, which this row does not handle, so it
    // passes on to the parent.
    QWidget::mouseDoubleClickEvent(event);
}

void SessionRow::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath shape;
    shape.addRoundedRect(QRectF(rect()), 10, 10);
    // White at 13 of 255 is about 5 percent, a faint lift over whatever lies behind the row.
    painter.fillPath(shape, QColor(255, 255, 255, 13));
}
