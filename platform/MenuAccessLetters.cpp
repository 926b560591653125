/*
 * Marks captions when a menu opens and restores them when it closes, keeping the plain and marked
 * text as properties on each item. Marking a list also hooks the submenus of its visible items, so
 * nested menus are reached level by level as they open. A menu bar's entries are marked at once
 * and not unmarked here.
 */
#include "platform/MenuAccessLetters.h"

#include "platform/AccessLetters.h"

#include <QAction>
#include <QMenu>
#include <QMenuBar>

namespace {

// Kept on each marked item: its plain caption and the text it was given, so
// that a caption someone set while the menu was open is taken as it is.
const char *const PlainCaption = "kelvroPlainCaption";
const char *const MarkedCaption = "kelvroMarkedCaption";
const char *const LettersGiven = "kelvroAccessLetters";

QString plainCaption(const QAction &item)
{
    // Text that differs from the stored mark was set since, or never marked, and counts as plain
    // itself.
    const QString text = item.text();
    return text == item.property(MarkedCaption).toString() ? item.property(PlainCaption).toString() : text;
}

void mark(const QList<QAction *> &items)
{
    QList<QAction *> shown;
    QStringList captions;
    for (QAction *item : items) {
        if (item->isSeparator() || !item->isVisible())
            continue;
        // Skipped items enter neither list, so one index fits item, caption and position.
        shown.append(item);
        captions.append(plainCaption(*item));
    }
    const QList<qsizetype> positions = accessLetterPositions(captions);
    for (qsizetype i = 0; i < shown.size(); ++i) {
        const QString text = withAccessMark(captions[i], positions[i]);
        shown[i]->setProperty(PlainCaption, captions[i]);
        shown[i]->setProperty(MarkedCaption, text);
        shown[i]->setText(text);
        if (QMenu *submenu = shown[i]->menu<QMenu *>())
            giveAccessLetters(*submenu);
    }
}

void unmark(const QList<QAction *> &items)
{
    // Items never marked, such as separators, lack the property and keep their text.
    for (QAction *item : items)
        if (!item->property(MarkedCaption).isNull())
            item->setText(plainCaption(*item));
}

} // namespace

void giveAccessLetters(QMenu &menu)
{
    // Marking reaches a submenu at every opening of its parent; without this flag its connections
    // would pile up.
    if (menu.property(LettersGiven).toBool())
        return;
    menu.setProperty(LettersGiven, true);
    QObject::connect(&menu, &QMenu::aboutToShow, &menu, [&menu] { mark(menu.actions()); });
    QObject::connect(&menu, &QMenu::aboutToHide, &menu, [&menu] { unmark(menu.actions()); });
}

void giveAccessLetters(QMenuBar &bar)
{
    const QList<QAction *> entries = bar.actions();
    mark(entries);
    for (QAction *entry : entries)
        if (QMenu *menu = entry->menu<QMenu *>())
            giveAccessLetters(*menu);
}
