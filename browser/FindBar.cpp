/*
 * Searches one page for the text in a box and shows the match count beside it. Typing, the buttons
 * and the keys all end in search(), which passes the text to the page and gets the result later in
 * a callback. A running number ties each result to its search; forgetMatches() raises it too, so
 * results still on their way are dropped. open() and dismiss() emit shownChanged() only when the
 * bar really appears or goes, so that its owner can lay out the space again.
 */
#include "browser/FindBar.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QToolButton>
#include <QWebEngineFindTextResult>
#include <QWebEnginePage>

namespace {

QToolButton *makeButton(QWidget *parent, const QString &name, Qt::ArrowType arrow, const QString &hint)
{
    auto *button = new QToolButton(parent);
    button->setObjectName(name);
    button->setArrowType(arrow);
    button->setToolTip(hint);
    button->setAutoRaise(true);
    // A click on a button leaves the keyboard in the text box, so Enter and Escape go on working
    // there.
    button->setFocusPolicy(Qt::NoFocus);
    return button;
}

// The box's background while its text is nowhere in the page.
const QColor NotFoundTint(0xf6, 0xc6, 0xc6);

} // namespace

FindBar::FindBar(QWebEnginePage *page, QWidget *parent)
    : QWidget(parent), m_page(page), m_text(new QLineEdit(this)), m_matches(new QLabel(this))
{
    setObjectName(QStringLiteral("findBar"));
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    m_text->setObjectName(QStringLiteral("findText"));
    m_text->setPlaceholderText(tr("Find in page"));
    m_text->setClearButtonEnabled(true);
    // The filter gets the box's keys before the box itself does.
    m_text->installEventFilter(this);
    m_matches->setObjectName(QStringLiteral("findMatches"));
    auto *previous = makeButton(this, QStringLiteral("findPrevious"), Qt::UpArrow, tr("Previous match (Shift+Enter)"));
    auto *next = makeButton(this, QStringLiteral("findNext"), Qt::DownArrow, tr("Next match (Enter)"));
    auto *close = makeButton(this, QStringLiteral("findClose"), Qt::NoArrow, tr("Close (Escape)"));
    close->setText(QStringLiteral("\u2715"));

    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(4, 2, 4, 2);
    row->addWidget(new QLabel(tr("Find:"), this));
    row->addWidget(m_text, 1);
    row->addWidget(previous);
    row->addWidget(next);
    row->addWidget(m_matches);
    row->addStretch(1);
    row->addWidget(close);

    connect(m_text, &QLineEdit::textEdited, this, [this] { search(false); });
    connect(previous, &QToolButton::clicked, this, &FindBar::findPrevious);
    connect(next, &QToolButton::clicked, this, &FindBar::findNext);
    connect(close, &QToolButton::clicked, this, &FindBar::dismiss);
    // A new document has none of the old one's matches; the next search
    // (Enter) starts afresh in it.
    connect(page, &QWebEnginePage::loadStarted, this, &FindBar::forgetMatches);
    // Hidden explicitly, or the bar would appear together with its parent.
    hide();
}

void FindBar::open()
{
    // Read before show() changes it. On a bar already open, the call only brings back the focus
    // and selects the text, with no signal.
    const bool wasHidden = isHidden();
    keepRoomForCounts();
    show();
    m_text->setFocus(Qt::ShortcutFocusReason);
    m_text->selectAll();
    if (wasHidden)
        emit shownChanged();
}

// Room for the longest count, in the font the bar has by now, so that
// nothing moves as the count changes.
void FindBar::keepRoomForCounts()
{
    const QFontMetrics metrics = m_matches->fontMetrics();
    m_matches->setMinimumWidth(qMax(metrics.horizontalAdvance(tr("%1 of %2").arg(8888).arg(8888)),
                                    metrics.horizontalAdvance(tr("no matches"))));
}

void FindBar::findNext()
{
    // The text survives dismiss(), so on a hidden bar this opens it and searches for the last text
    // at once. With an empty box it opens and stops there.
    if (isHidden() || m_text->text().isEmpty())
        open();
    if (!m_text->text().isEmpty())
        search(false);
}

void FindBar::findPrevious()
{
    if (isHidden() || m_text->text().isEmpty())
        open();
    if (!m_text->text().isEmpty())
        search(true);
}

void FindBar::dismiss()
{
    if (isHidden())
        return;
    // Raises the search number first, so that a late result cannot write a count into the closed
    // bar; the empty search after it clears the marks in the page.
    forgetMatches();
    m_page->findText(QString());
    // The document takes the keyboard before the box that has it goes.
    parentWidget()->setFocus(Qt::OtherFocusReason);
    hide();
    emit shownChanged();
}

// The engine searches without regard to case and goes round at either end.
void FindBar::search(bool backward)
{
    // The callback keeps its own copy of this number. If "ca" is search 7 and "cat" is search 8,
    // the result for 7 finds m_search at 8 and is ignored.
    const quint64 search = ++m_search;
    const QString text = m_text->text();
    if (text.isEmpty()) {
        m_page->findText(QString());
        forgetMatches();
        return;
    }
    // The result may arrive after the bar was deleted; the guarded pointer is then null and the
    // callback does nothing.
    QPointer<FindBar> bar(this);
    m_page->findText(text, backward ? QWebEnginePage::FindBackward : QWebEnginePage::FindFlags(),
                     [bar, search](const QWebEngineFindTextResult &result) {
                         if (bar && search == bar->m_search)
                             bar->showMatches(result.numberOfMatches(), result.activeMatch());
                     });
}

void FindBar::showMatches(int matches, int active)
{
    m_matches->setText(matches > 0 ? tr("%1 of %2").arg(active).arg(matches) : tr("no matches"));
    setFound(matches > 0);
}

void FindBar::forgetMatches()
{
    // Without this, a search begun in the old document could still put its count on the new one.
    ++m_search;
    m_matches->clear();
    // Having no result is not the same as finding nothing, so the tint goes.
    setFound(true);
}

void FindBar::setFound(bool found)
{
    QPalette palette = m_text->palette();
    // The normal colour comes from the bar's palette, since the box's own may still hold the tint.
    palette.setColor(QPalette::Base, found ? this->palette().color(QPalette::Base) : NotFoundTint);
    m_text->setPalette(palette);
}

// Enter and F3 go on to the next match, with Shift back to the previous one;
// Escape closes the bar.
bool FindBar::eventFilter(QObject *watched, QEvent *event)
{
    if (watched != m_text || event->type() != QEvent::KeyPress)
        return QWidget::eventFilter(watched, event);
    const auto *key = static_cast<QKeyEvent *>(event);
    // Enter on the number pad carries the keypad flag and would otherwise fail the comparison with
    // NoModifier.
    const Qt::KeyboardModifiers held = key->modifiers() & ~Qt::KeypadModifier;
    const bool onward = key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter || key->key() == Qt::Key_F3;
    if (onward && (held == Qt::NoModifier || held == Qt::ShiftModifier)) {
        if (held == Qt::ShiftModifier)
            findPrevious();
        else
            findNext();
        // Ends the key here, so neither the box nor the bar's parent acts on it as well.
        return true;
    }
    if (key->key() == Qt::Key_Escape && held == Qt::NoModifier) {
        dismiss();
        return true;
    }
    return QWidget::eventFilter(watched, event);
}
