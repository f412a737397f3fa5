/*
 * Pairs devices by a one-time secret or six-digit code, both drawn by tirer. A correct one makes
 * apparier hand out a fresh random token; only its SHA-256 hash is kept, the newest APPAREILS_MAX
 * of them, and written to the file one hex line each. admis later accepts a token whose hash is
 * stored. Every wrong attempt is counted, and after ESSAIS_MAX of them a pause refuses all
 * attempts, right or wrong, until it ends.
 */
#include "web/Appairage.h"

#include <QCryptographicHash>
#include <QFile>
#include <QRandomGenerator>
#include <ostream>

#include "config/SafeFile.h"

namespace korvalen {

namespace {

QByteArray empreinte(QByteArrayView jeton) { return QCryptographicHash::hash(jeton, QCryptographicHash::Sha256); }

QByteArray octetsAleatoires(int n) {
    QByteArray octets(n, Qt::Uninitialized);
    // n must be a multiple of 4, as 32 and 16 are, for the words to fill every byte.
    QRandomGenerator::system()->fillRange(reinterpret_cast<quint32*>(octets.data()), n / 4);
    return octets;
}

// Compares in a time that does not depend on where the two differ.
bool egaux(QByteArrayView a, QByteArrayView b) {
    if (a.size() != b.size()) return false;
    unsigned char difference = 0;
    // Differences are OR-ed together with no early exit; only a difference in length returns at
    // once.
    for (qsizetype i = 0; i < a.size(); ++i) difference |= static_cast<unsigned char>(a[i] ^ b[i]);
    return difference == 0;
}

}  // namespace

QByteArray jetonAleatoire() {
    // 32 bytes become 43 characters, which lies within the 40 to 64 that admis accepts.
    return octetsAleatoires(32).toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals);
}

Appairage::Appairage(std::string fichier) : fichier_(std::move(fichier)) {
    if (isRegularFile(fichier_)) {
        QFile f(QString::fromStdString(fichier_));
        if (f.open(QIODevice::ReadOnly)) {
            // One hex hash a line; anything else in the file is left out.
            for (const QByteArray& ligne : f.read(APPAREILS_MAX * 70).split('\n')) {
                const QByteArray h = QByteArray::fromHex(ligne.trimmed());
                // The text length is checked as well as the decoded size, so only lines of exactly
                // 64 hex digits are kept.
                if (h.size() == 32 && ligne.trimmed().size() == 64 && empreintes_.size() < APPAREILS_MAX) empreintes_ << h;
            }
        }
    }
    tirer();
}

void Appairage::tirer() {
    secret_ = QString::fromLatin1(
        octetsAleatoires(16).toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals));
    // bounded gives 0 to 999999, padded to six digits: 42 becomes "000042".
    code_ = QStringLiteral("%1").arg(QRandomGenerator::system()->bounded(1000000), 6, 10, QLatin1Char('0'));
}

Appairage::Horloge::duration Appairage::pauseRestante(Horloge::time_point instant) const {
    if (!finPause_ || instant >= *finPause_) return Horloge::duration::zero();
    return *finPause_ - instant;
}

std::optional<QByteArray> Appairage::apparier(bool juste, Horloge::time_point instant) {
    // During a pause even a right answer is refused, without adding to the fault count.
    if (pauseRestante(instant) > Horloge::duration::zero()) {
        ++refus_;
        return std::nullopt;
    }
    if (!juste) {
        ++refus_;
        // The count restarts once a pause begins, so the next ESSAIS_MAX faults start another
        // pause.
        if (++fautes_ >= ESSAIS_MAX) {
            fautes_ = 0;
            finPause_ = instant + PAUSE;
        }
        return std::nullopt;
    }
    fautes_ = 0;
    const QByteArray jeton = jetonAleatoire();
    empreintes_ << empreinte(jeton);
    while (empreintes_.size() > APPAREILS_MAX) empreintes_.removeFirst();
    enregistrer();
    // One-time: the secret shown and the code typed no longer pair anyone.
    tirer();
    return jeton;
}

std::optional<QByteArray> Appairage::apparierParSecret(QByteArrayView secret, Horloge::time_point instant) {
    return apparier(egaux(secret, secret_.toLatin1()), instant);
}

std::optional<QByteArray> Appairage::apparierParCode(const QString& code, Horloge::time_point instant) {
    return apparier(egaux(code.toLatin1(), code_.toLatin1()), instant);
}

bool Appairage::admis(QByteArrayView jeton) const {
    if (jeton.size() < 40 || jeton.size() > 64) return false;
    const QByteArray h = empreinte(jeton);
    bool trouve = false;
    // Every stored hash is compared, so the time taken does not depend on which one matches.
    for (const QByteArray& e : empreintes_) trouve |= egaux(e, h);
    return trouve;
}

std::optional<Texte> Appairage::oublierTout() {
    empreintes_.clear();
    tirer();
    enregistrer();
    return erreurFichier_;
}

void Appairage::enregistrer() {
    erreurFichier_ = replaceFile(fichier_, [this](std::ostream& sortie) {
        for (const QByteArray& e : empreintes_) sortie << e.toHex().constData() << '\n';
        // The stream state decides between 0 and EIO, which replaceFile receives.
        return sortie ? 0 : EIO;
    });
}

}  // namespace korvalen
