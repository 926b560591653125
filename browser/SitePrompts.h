#pragma once

#include <QWebEnginePage>

class QWebEngineCertificateError;
class QWidget;

// Questions a site's wishes raise, asked once per site: the answer holds
// until the program ends and is never stored.

// A certificate the engine lets the user accept: "Go back" unless the user
// chooses "Continue anyway".
bool allowCertificate(QWidget *parent, const QWebEngineCertificateError &error);

// Camera, microphone, location, notifications, screen sharing: "Deny"
// unless the user chooses "Allow".
bool allowFeature(QWidget *parent, const QUrl &origin, QWebEnginePage::Feature feature);
