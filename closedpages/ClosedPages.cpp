/*
 * Prepends each closed page, so index 0 is the latest and cutting the tail drops the oldest.
 */
#include "closedpages/ClosedPages.h"

void ClosedPages::add(ClosedPage page)
{
    m_pages.prepend(std::move(page));
    if (m_pages.size() > Kept)
        m_pages.resize(Kept);
}

std::optional<ClosedPage> ClosedPages::take(qsizetype index)
{
    // takeAt needs an index in range; an empty list refuses even 0.
    if (index < 0 || index >= m_pages.size())
        return std::nullopt;
    return m_pages.takeAt(index);
}

QString closedPageCaption(const ClosedPage &page)
{
    return page.title.isEmpty() ? QString::fromUtf8(page.address) : page.title;
}
