#pragma once
// The sound card: the device list, the card Config.ini awaits, and the listing and the opening
// run beside the run's thread so that a sound server that hangs never holds it.

#include <QObject>
#include <QString>
#include <functional>
#include <thread>
#include <vector>

#include "audio/CaptureAudio.h"
#include "audio/IAudio.h"
#include "engine/Variables.h"

namespace korvalen {

class IMessages;

/// The capture devices offered and the one chosen, kept by its name across listings; opens the
/// card with the blocks asked for.
class CarteSon : public QObject {
    Q_OBJECT
public:
    CarteSon(Variables& v, IAudioDeviceEnumerator& cartes, CaptureAudio& capture, IMessages& messages,
             QObject* parent = nullptr);
    ~CarteSon() override;

    /// Whether the listing and the opening run off the caller's thread (the real program),
    /// listeFaite() and the openings' ends then coming as posts; otherwise in the caller's call.
    void setAttenteEnFond(bool enFond) { enFond_ = enFond; }
    bool attenteEnFond() const { return enFond_; }

    /// Lists the devices in the caller's call.
    void lister();
    /// The start-up: the card Config.ini names is awaited, and the list comes (beside the run
    /// when it waits there).
    void demarrage();
    /// "Lancement" wants the list: true when the one at hand will do; otherwise it is asked
    /// again (or the listing under way awaited) and listeFaite() follows.
    bool listePourLancement();
    /// Lists again, keeping the chosen device by its name (a card plugged in since).
    void actualiser();

    const std::vector<QString>& noms() const { return noms_; }
    int choisie() const { return choisie_; }
    void choisir(int position) { choisie_ = position; }

    /// Opens the chosen card with blocks of `bloc` samples beside the run, closing it first when
    /// `fermerAvant`; `ensuite(ouverte)` follows on the run's thread.
    void ouvrir(int bloc, bool fermerAvant, std::function<void(bool)> ensuite);
    /// The blocks of the last opening.
    int blocOuvert() const { return blocOuvert_; }

signals:
    /// A listing has come and noms() shows it.
    void listeFaite();
    /// The first list came empty from a sound system that answered: nothing to listen to.
    void aucuneCarte();

private:
    void remplir(const std::vector<AudioDeviceInfo>& liste);
    void listerEnFond();
    void listee(const std::vector<AudioDeviceInfo>& liste, bool complete);
    void reprendreCarteAttendue();
    void signalerManque();
    void enFond(std::function<void()> travail, std::function<void()> ensuite);
    int position(const QString& nom) const;
    int numero() const;

    Variables& v_;
    IAudioDeviceEnumerator& enumerateur_;
    CaptureAudio& capture_;
    IMessages& messages_;
    std::vector<QString> noms_;
    std::vector<int> numeros_;  // list position -> device number
    int choisie_ = -1;
    QString attendue_;             // the card Config.ini names while it is not listed
    bool manqueSignale_ = false;   // its absence has been told
    bool enFond_ = false;
    std::thread travail_;          // the listing or the opening running off the run's thread
    bool listeEnAttente_ = false;  // a listing has not answered yet
    bool listeFaite_ = false;      // the first list has come
    int blocOuvert_ = ECHANTILLONS_CAPTURE;
};

}  // namespace korvalen
