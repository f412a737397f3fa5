#pragma once
// Who may use the phone's page: a one-time secret and a short code to pair a phone, the paired
// phones' tokens (only their hashes are kept, in a file), and a pause after too many wrong codes.

#include <QByteArray>
#include <QSet>
#include <QString>
#include <chrono>
#include <optional>
#include <string>

#include "engine/Texte.h"

namespace korvalen {

/// The pairing's state; on the server's thread only. Time comes in as a parameter.
class Appairage {
public:
    using Horloge = std::chrono::steady_clock;
    /// Wrong secrets or codes accepted in a row before the pairing pauses, and for how long.
    static constexpr int ESSAIS_MAX = 5;
    static constexpr Horloge::duration PAUSE = std::chrono::seconds(60);
    /// Paired phones kept at most; the oldest is forgotten past this.
    static constexpr int APPAREILS_MAX = 32;

    /// Reads the paired phones' hashes from `fichier` (none when it is missing or unreadable).
    explicit Appairage(std::string fichier);

    /// The secret of the QR code's address and the code to type; both change at each pairing.
    const QString& secret() const { return secret_; }
    const QString& code() const { return code_; }

    /// A phone shows the secret or types the code at `instant`: a new token for its cookie when it
    /// is right and the pairing is not paused, nothing otherwise (a wrong one is counted).
    std::optional<QByteArray> apparierParSecret(QByteArrayView secret, Horloge::time_point instant);
    std::optional<QByteArray> apparierParCode(const QString& code, Horloge::time_point instant);
    /// Whether a cookie's token is one of a paired phone.
    bool admis(QByteArrayView jeton) const;
    /// Forgets every paired phone and draws a new secret and code.
    std::optional<Texte> oublierTout();

    /// How long the pairing stays refused after `instant`; zero when it is open.
    Horloge::duration pauseRestante(Horloge::time_point instant) const;
    /// Wrong secrets and codes since the start, and pairings done.
    int refus() const { return refus_; }
    /// A failure to keep the paired phones in the file, told once by the caller.
    const std::optional<Texte>& erreurFichier() const { return erreurFichier_; }

private:
    std::optional<QByteArray> apparier(bool juste, Horloge::time_point instant);
    void tirer();
    void enregistrer();

    std::string fichier_;
    QString secret_;
    QString code_;
    QList<QByteArray> empreintes_;  // SHA-256 of each token, oldest first
    int fautes_ = 0;
    int refus_ = 0;
    std::optional<Horloge::time_point> finPause_;
    std::optional<Texte> erreurFichier_;
};

/// A long random token (256 bits) from the system's generator, URL-safe.
QByteArray jetonAleatoire();

}  // namespace korvalen
