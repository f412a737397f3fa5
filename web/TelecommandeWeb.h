#pragma once
// The phone's page as the program keeps it: off, or a server listening as [Web] says, with its
// pairing kept across reopenings.

#include <QObject>
#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "config/Configuration.h"
#include "remote/ActionDistante.h"
#include "web/Appairage.h"
#include "web/ISourceWeb.h"

namespace korvalen {

class ServeurWeb;

/// Opens and closes the page's server; what the window "Télécommande" shows of the pairing.
class TelecommandeWeb : public QObject {
    Q_OBJECT
public:
    using Horloge = std::chrono::steady_clock;

    /// `fichierAppareils` keeps the paired phones' hashes; `action` takes the presses, on this thread.
    TelecommandeWeb(ISourceWeb& source, std::function<void(ActionDistante)> action, std::string fichierAppareils,
                    std::function<Horloge::time_point()> horloge = &Horloge::now, QObject* parent = nullptr);
    ~TelecommandeWeb() override;

    /// Listens as `reglages` say, or stops; a French sentence when it cannot listen.
    std::optional<Texte> appliquer(const ReglagesWeb& reglages);
    bool ouvert() const { return serveur_ != nullptr; }
    const ReglagesWeb& reglages() const { return reglages_; }
    ServeurWeb* serveur() const { return serveur_.get(); }

    /// The address a phone scans: this computer's address, the port and the one-time secret.
    QString adresseAppairage() const;
    const QString& code() const { return appairage_.code(); }
    /// Seconds the pairing stays refused after too many wrong codes; 0 when open.
    int secondesDePause() const;
    /// "Oublier les appareils": every paired phone loses its access and is cut off.
    std::optional<Texte> oublierAppareils();

signals:
    /// The secret, the code or the pause changed.
    void appairageChange();

public slots:
    /// The run changed (lamps, buttons, mode): the phones get it.
    void changement();

private:
    ISourceWeb& source_;
    std::function<void(ActionDistante)> action_;
    std::function<Horloge::time_point()> horloge_;
    Appairage appairage_;
    ReglagesWeb reglages_;
    std::unique_ptr<ServeurWeb> serveur_;
};

/// The IPv4 address of this computer that phones on its network reach, the loopback when none.
QString adresseLocale(bool reseau);

}  // namespace korvalen
