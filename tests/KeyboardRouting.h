#pragma once

#include "TestSupport.h"
#include "browser/WebBrowser.h"
#include "page/frmPage.h"
#include "platform/Application.h"

#include <QKeyEvent>
#include <QList>
#include <QTest>

#include <memory>

// Stands in front of a page's accelerator object and writes down what the
// page offers it, passing everything on.
class AcceleratorSpy : public TInPlaceActiveObject {
public:
    struct Offer {
        QObject *receiver;
        QEvent::Type type;
        int key; // 0 for an event that is no key
        Qt::KeyboardModifiers modifiers;
    };

    explicit AcceleratorSpy(std::shared_ptr<TInPlaceActiveObject> real) : m_real(std::move(real)) {}

    bool TranslateAccelerator(QObject *receiver, QEvent *event) override
    {
        const bool isKey = event->type() == QEvent::KeyPress || event->type() == QEvent::KeyRelease;
        const auto *key = isKey ? static_cast<QKeyEvent *>(event) : nullptr;
        offers.append({receiver, event->type(), key ? key->key() : 0,
                       key ? key->modifiers() : Qt::KeyboardModifiers()});
        return m_real->TranslateAccelerator(receiver, event);
    }

    // The key presses and releases offered.
    QList<Offer> keys() const
    {
        QList<Offer> found;
        for (const Offer &offer : offers)
            if (offer.key != 0)
                found.append(offer);
        return found;
    }
    bool wasOffered(int key) const
    {
        for (const Offer &offer : offers)
            if (offer.key == key)
                return true;
        return false;
    }

    QList<Offer> offers;

private:
    std::shared_ptr<TInPlaceActiveObject> m_real;
};

// Once the page holds its accelerator object (fetched at an event for its
// browser), puts a spy in front of it.
[[nodiscard]] inline AcceleratorSpy *spyOnAccelerators(TfrmPage &page)
{
    QTest::mouseMove(page.WB->documentWidget());
    if (!waitUntil([&] { return page.InPlaceObject != nullptr; }, 10000))
        return nullptr;
    auto spy = std::make_shared<AcceleratorSpy>(page.InPlaceObject);
    page.InPlaceObject = spy;
    return spy.get();
}

inline bool routesThroughPage(const TfrmPage *page)
{
    return Application::instance()->OnMessage.runsOn(page);
}
