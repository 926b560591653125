#pragma once

#include <QWebEnginePage>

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

// Camera, microphone, location, notifications, screen sharing: "Deny"
// unless the user chooses "Allow". Asked once per site and feature: either
// answer holds.
bool allowFeature(QWidget *parent, const QUrl &origin, QWebEnginePage::Feature feature);
