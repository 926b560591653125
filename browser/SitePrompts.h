#pragma once

#include <QWebEnginePage>
#include <QtGlobal>
#if QT_VERSION >= QT_VERSION_CHECK(6, 8, 0)
#include <QWebEnginePermission>
#endif

class QWebEngineCertificateError;
class QWidget;

// Questions a site's wishes raise. What the user allowed holds until the
// program ends and is never stored.

// A certificate the engine lets the user accept: "Go back" unless the user
// chooses "Continue anyway", which holds for that host with that
// certificate; "Go back" is asked again at the next visit.
bool allowCertificate(QWidget *parent, const QWebEngineCertificateError &error);

// Why a host's pages are not secure: the engine's words on the certificate
// the user let pass with "Continue anyway" in this run; empty for a host
// they never did.
QString certificateOverridden(const QString &host);

// What a site may ask to use. Qt 6.8 names these in a class of their own
// (and adds the clipboard and the local fonts); the page's own list before.
#if QT_VERSION >= QT_VERSION_CHECK(6, 8, 0)
using SiteFeature = QWebEnginePermission::PermissionType;
#else
using SiteFeature = QWebEnginePage::Feature;
#endif

// Camera, microphone, location, notifications, screen sharing, the
// clipboard, the local fonts: "Deny" unless the user chooses "Allow". Asked
// once per site and feature: either answer holds.
bool allowFeature(QWidget *parent, const QUrl &origin, SiteFeature feature);
