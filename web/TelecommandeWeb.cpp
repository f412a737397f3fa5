/*
 * Keeps the phone page's server on or off. appliquer drops any running ServeurWeb, stores the
 * settings, and builds and opens a fresh one only when they ask for it, relaying its pairing
 * signal. The Appairage lives here rather than in the server, so the secret and the paired phones
 * outlast each reopening. Run changes and forgetting devices reach a server only while one is
 * open.
 */
#include "web/TelecommandeWeb.h"

#include <QHostAddress>
#include <QNetworkInterface>

#include "web/ServeurWeb.h"

namespace korvalen {

TelecommandeWeb::TelecommandeWeb(ISourceWeb& source, std::function<void(ActionDistante)> action,
                                 std::string fichierAppareils, std::function<Horloge::time_point()> horloge,
                                 QObject* parent)
    : QObject(parent),
      source_(source),
      action_(std::move(action)),
      horloge_(std::move(horloge)),
      appairage_(std::move(fichierAppareils)) {}

TelecommandeWeb::~TelecommandeWeb() = default;

std::optional<Texte> TelecommandeWeb::appliquer(const ReglagesWeb& reglages) {
    // The old server goes first, so when the new one fails to open none is left running and
    // ouvert() is false.
    serveur_.reset();
    reglages_ = reglages;
    if (!reglages.actif) return std::nullopt;
    auto serveur = std::make_unique<ServeurWeb>(source_, appairage_, action_, horloge_);
    // On failure the new server is destroyed here, while reglages_ still holds the settings asked
    // for.
    if (std::optional<Texte> erreur = serveur->ouvrir(reglages)) return erreur;
    connect(serveur.get(), &ServeurWeb::appairageChange, this, &TelecommandeWeb::appairageChange);
    serveur_ = std::move(serveur);
    return std::nullopt;
}

void TelecommandeWeb::changement() {
    if (serveur_) serveur_->changement();
}

QString adresseLocale(bool reseau) {
    if (reseau) {
        for (const QNetworkInterface& i : QNetworkInterface::allInterfaces()) {
            // Interfaces that are down or loopback are skipped; the first IPv4 address of the
            // first remaining interface wins.
            if (!(i.flags() & QNetworkInterface::IsUp) || (i.flags() & QNetworkInterface::IsLoopBack)) continue;
            for (const QNetworkAddressEntry& e : i.addressEntries()) {
                if (e.ip().protocol() == QAbstractSocket::IPv4Protocol) return e.ip().toString();
            }
        }
    }
    return QStringLiteral("127.0.0.1");
}

QString TelecommandeWeb::adresseAppairage() const {
    // Before a server opens, the port from the settings is shown; once one is open, the port that
    // server reports.
    const quint16 port = serveur_ ? serveur_->port() : reglages_.port;
    return QStringLiteral("http://%1:%2/apparier?s=%3").arg(adresseLocale(reglages_.reseau)).arg(port).arg(appairage_.secret());
}

int TelecommandeWeb::secondesDePause() const {
    const auto reste = appairage_.pauseRestante(horloge_());
    // Rounds up, so a pause of 0.2 s shows as 1 rather than 0, which would mean open.
    return static_cast<int>(std::chrono::ceil<std::chrono::seconds>(reste).count());
}

std::optional<Texte> TelecommandeWeb::oublierAppareils() {
    std::optional<Texte> erreur = appairage_.oublierTout();
    // The phones connected now lose their connection too.
    if (serveur_) serveur_->couperPhones();
    // Emitted even when oublierTout returned an error.
    emit appairageChange();
    return erreur;
}

}  // namespace korvalen
