/*
 * Sorts each request of a page into one of the blocking policy's own resource types and blocks it
 * when the policy says so. A request for the main document skips the policy and sets the count
 * back to zero, while a blocked request raises it by one. Both changes go through setBlockedCount,
 * which stays silent when the number is the same.
 */
#include "browser/AdBlockInterceptor.h"

#include "adblock/BlockingPolicy.h"

using adblock::ResourceType;

namespace {

ResourceType resourceTypeOf(QWebEngineUrlRequestInfo::ResourceType type)
{
    switch (type) {
    case QWebEngineUrlRequestInfo::ResourceTypeMainFrame:
    // A preloaded navigation fetches the same document, so it is sorted with the plain one.
    case QWebEngineUrlRequestInfo::ResourceTypeNavigationPreloadMainFrame:
        return ResourceType::Document;
    case QWebEngineUrlRequestInfo::ResourceTypeSubFrame:
    case QWebEngineUrlRequestInfo::ResourceTypeNavigationPreloadSubFrame:
        return ResourceType::Subdocument;
    case QWebEngineUrlRequestInfo::ResourceTypeStylesheet:
        return ResourceType::Stylesheet;
    // A worker is a script the page runs.
    case QWebEngineUrlRequestInfo::ResourceTypeScript:
    case QWebEngineUrlRequestInfo::ResourceTypeWorker:
    case QWebEngineUrlRequestInfo::ResourceTypeSharedWorker:
    case QWebEngineUrlRequestInfo::ResourceTypeServiceWorker:
        return ResourceType::Script;
    case QWebEngineUrlRequestInfo::ResourceTypeImage:
    case QWebEngineUrlRequestInfo::ResourceTypeFavicon:
        return ResourceType::Image;
    case QWebEngineUrlRequestInfo::ResourceTypeFontResource:
        return ResourceType::Font;
    case QWebEngineUrlRequestInfo::ResourceTypeObject:
    case QWebEngineUrlRequestInfo::ResourceTypePluginResource:
        return ResourceType::Object;
    case QWebEngineUrlRequestInfo::ResourceTypeMedia:
        return ResourceType::Media;
    case QWebEngineUrlRequestInfo::ResourceTypeXhr:
        return ResourceType::XmlHttpRequest;
    case QWebEngineUrlRequestInfo::ResourceTypePing:
        return ResourceType::Ping;
    case QWebEngineUrlRequestInfo::ResourceTypeWebSocket:
        return ResourceType::WebSocket;
    // A type not named above still reaches the policy, as Other, instead of passing unasked.
    default:
        return ResourceType::Other;
    }
}

} // namespace

// Only a reference to the policy is kept, so the policy must outlive this object.
AdBlockInterceptor::AdBlockInterceptor(const adblock::BlockingPolicy &policy, QObject *parent)
    : QWebEngineUrlRequestInterceptor(parent), m_policy(policy)
{
}

void AdBlockInterceptor::interceptRequest(QWebEngineUrlRequestInfo &info)
{
    const ResourceType type = resourceTypeOf(info.resourceType());
    if (type == ResourceType::Document) {
        setBlockedCount(0);
        return;
    }
    if (!m_policy.blocks(info.requestUrl(), info.firstPartyUrl(), type))
        return;
    info.block(true);
    setBlockedCount(m_blocked + 1);
}

// The engine asks on the user-interface thread, so the count and its
// signal stay on the page's thread.
void AdBlockInterceptor::setBlockedCount(int count)
{
    // After three blocked requests the next navigation emits 0 once; if nothing was blocked, it
    // emits nothing.
    if (count == m_blocked)
        return;
    m_blocked = count;
    emit blockedCountChanged(count);
}
