#include "run/CarteSon.h"

#include <algorithm>
#include <memory>
#include <system_error>
#include <utility>

#include "config/Configuration.h"
#include "run/IMessages.h"

namespace korvalen {

namespace {

QString texte(const std::string& s) { return QString::fromStdString(s); }

}  // namespace

CarteSon::CarteSon(Variables& v, IAudioDeviceEnumerator& cartes, CaptureAudio& capture, IMessages& messages,
                   QObject* parent)
    : QObject(parent), v_(v), enumerateur_(cartes), capture_(capture), messages_(messages) {}

CarteSon::~CarteSon() {
    // A listing or an opening still running uses the capture and the device list: both end within
    // their own bounds.
    if (travail_.joinable()) travail_.join();
}

void CarteSon::lister() { remplir(enumerateur_.devices()); }

void CarteSon::demarrage() {
    if (const std::optional<std::string> carte = ChargerCarte(v_)) attendue_ = texte(*carte);
    if (enFond_) {
        listerEnFond();
    } else {
        reprendreCarteAttendue();
    }
}

void CarteSon::remplir(const std::vector<AudioDeviceInfo>& liste) {
    const QString avant = choisie_ >= 0 && choisie_ < static_cast<int>(noms_.size())
                              ? noms_[static_cast<std::size_t>(choisie_)]
                              : QString();
    noms_.clear();
    numeros_.clear();
    for (int d = 0; d < static_cast<int>(liste.size()); ++d) {
        // Devices without the capture format are left out; the position keeps its device number.
        if (!liste[d].supportsFormat) continue;
        noms_.push_back(texte(liste[d].name));
        numeros_.push_back(d);
    }
    const int p = position(avant);
    choisie_ = p >= 0 ? p : (noms_.empty() ? -1 : 0);
}

void CarteSon::actualiser() {
    if (!attendue_.isEmpty()) enumerateur_.rechercherCartes();
    lister();
    reprendreCarteAttendue();
}

void CarteSon::reprendreCarteAttendue() {
    if (attendue_.isEmpty()) return;
    // "Appliquer" in the options saves the card chosen there: the one awaited is then given up.
    const std::optional<std::string> sauvee = ChargerCarte(v_);
    if (!sauvee || texte(*sauvee) != attendue_) {
        attendue_.clear();
        return;
    }
    if (const int p = position(attendue_); p >= 0) {
        choisie_ = p;
        attendue_.clear();
    }
}

void CarteSon::enFond(std::function<void()> travail, std::function<void()> ensuite) {
    if (!enFond_) {
        travail();
        ensuite();
        return;
    }
    // Only one runs at a time (a listing, or the run's opening or re-opening): the previous one
    // has ended.
    if (travail_.joinable()) travail_.join();
    try {
        travail_ = std::thread([this, travail, ensuite] {
            travail();
            QMetaObject::invokeMethod(this, ensuite, Qt::QueuedConnection);
        });
    } catch (const std::system_error&) {
        // No thread to spare: the work keeps its own bounds here.
        travail();
        ensuite();
    }
}

bool CarteSon::listePourLancement() {
    if (listeEnAttente_) return false;  // the listing's end goes on with the opening
    // A card Config.ini names that was missing may have been plugged in since, or the sound
    // system that did not answer may answer now.
    if (!attendue_.isEmpty() || noms_.empty()) {
        if (!attendue_.isEmpty()) enumerateur_.rechercherCartes();
        listerEnFond();
        return false;
    }
    return true;
}

void CarteSon::listerEnFond() {
    listeEnAttente_ = true;
    auto liste = std::make_shared<std::vector<AudioDeviceInfo>>();
    auto complete = std::make_shared<bool>(true);
    enFond(
        [this, liste, complete] {
            *liste = enumerateur_.devices();
            *complete = enumerateur_.listeComplete();
        },
        [this, liste, complete] { listee(*liste, *complete); });
}

void CarteSon::listee(const std::vector<AudioDeviceInfo>& liste, bool complete) {
    listeEnAttente_ = false;
    remplir(liste);
    reprendreCarteAttendue();
    if (enFond_ && !listeFaite_ && noms_.empty() && complete) {
        // As at a start that waited for the list: nothing to listen to ends the program. A sound
        // system that did not answer has said so in its notice; "Lancement" asks it again.
        emit aucuneCarte();
        return;
    }
    listeFaite_ = true;
    emit listeFaite();
}

int CarteSon::position(const QString& nom) const {
    const auto trouvee = std::find(noms_.begin(), noms_.end(), nom);
    return trouvee != noms_.end() ? static_cast<int>(trouvee - noms_.begin()) : -1;
}

int CarteSon::numero() const {
    return (choisie_ >= 0 && choisie_ < static_cast<int>(numeros_.size())) ? numeros_[static_cast<std::size_t>(choisie_)]
                                                                            : -1;
}

void CarteSon::signalerManque() {
    if (attendue_.isEmpty() || manqueSignale_ || choisie_ < 0) return;
    manqueSignale_ = true;
    messages_.signaler(tr("La carte son « %1 » choisie dans les options n'est pas là (débranchée ?) : "
                          "Korvalen écoute « %2 » à sa place.")
                           .arg(attendue_, noms_[static_cast<std::size_t>(choisie_)]),
                       tr("Carte son"));
}

void CarteSon::ouvrir(int bloc, bool fermerAvant, std::function<void(bool)> ensuite) {
    if (!fermerAvant) signalerManque();
    const int n = numero();
    // The opening may wait for a sound server that hangs: the run goes on answering meanwhile.
    auto ouverte = std::make_shared<bool>(false);
    enFond(
        [this, n, bloc, fermerAvant, ouverte] {
            if (fermerAvant) capture_.CloseDevice();
            *ouverte = capture_.ouvrirEtDemarrer(n, bloc);
        },
        [this, ouverte, bloc, ensuite] {
            blocOuvert_ = bloc;
            ensuite(*ouverte);
        });
}

}  // namespace korvalen
