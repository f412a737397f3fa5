#include "audio/Battements.h"

#include <aubio/aubio.h>

#include <algorithm>
#include <array>
#include <cmath>

namespace korvalen {

struct DetecteurBattements::Aubio {
    aubio_tempo_t* tempo;
    // The attacks: aubio's own onsets, re-armed after REARMEMENT_ATTAQUE_MS, each placed within its
    // hop and set back by the detector's own delay.
    aubio_onset_t* onset;
    fvec_t* entree = new_fvec(PAS);
    fvec_t* sortie = new_fvec(2);
    fvec_t* sortieOnset = new_fvec(1);
    explicit Aubio(double frequence)
        : tempo(new_aubio_tempo(const_cast<char_t*>("default"), FENETRE, PAS, static_cast<uint_t>(frequence))),
          onset(new_aubio_onset(const_cast<char_t*>("hfc"), FENETRE, PAS, static_cast<uint_t>(frequence))) {
        if (onset != nullptr) aubio_onset_set_minioi_ms(onset, static_cast<smpl_t>(REARMEMENT_ATTAQUE_MS));
    }
    Aubio(const Aubio&) = delete;
    Aubio& operator=(const Aubio&) = delete;
    ~Aubio() {
        del_fvec(sortieOnset);
        del_fvec(sortie);
        if (onset != nullptr) del_aubio_onset(onset);
        del_fvec(entree);
        if (tempo != nullptr) del_aubio_tempo(tempo);
    }
};

DetecteurBattements::DetecteurBattements(double frequence)
    : a_(std::make_unique<Aubio>(frequence)), pasParSeconde_(frequence / static_cast<double>(PAS)), boucle_(frequence) {}

DetecteurBattements::~DetecteurBattements() = default;

bool DetecteurBattements::traiter(const float* pas) {
    if (a_->tempo == nullptr || a_->onset == nullptr) return false;
    for (std::size_t i = 0; i < PAS; ++i) a_->entree->data[i] = pas[i];
    aubio_tempo_do(a_->tempo, a_->entree, a_->sortie);
    const bool battement = a_->sortie->data[0] != 0.0f;
    aubio_onset_do(a_->onset, a_->entree, a_->sortieOnset);

    // Whether music plays: the sound near its recent peak, and onsets that stand out of it lately.
    // The tracker's own silence threshold alone lets a line input's hiss after a song go on
    // "beating" at the song's tempo.
    ++pas_;
    const float db = static_cast<float>(aubio_db_spl(a_->entree));
    const float seconde = static_cast<float>(1.0 / pasParSeconde_);
    pic_ = std::max(db, pic_ - CHUTE_PIC_DB_PAR_SECONDE * seconde);
    recent_ = std::max(db, recent_ - CHUTE_RECENT_DB_PAR_SECONDE * seconde);
    // An onset: a hop that rises clearly over the quietest of the hops just before, near the peak.
    // The sound's own energy rather than a second spectral onset detector beside the tracker's,
    // which would double its cost; a steady hiss never rises so.
    float plusBas = db;
    for (const float d : precedents_) plusBas = std::min(plusBas, d);
    precedents_[pas_ % precedents_.size()] = db;
    const bool attaque = db >= pic_ - ECART_MUSIQUE_DB && db - plusBas >= MONTEE_ATTAQUE_DB;
    if (attaque) dernierePasAttaque_ = pas_;
    const bool attaqueRecente =
        dernierePasAttaque_ > 0 && static_cast<double>(pas_ - dernierePasAttaque_) <= DUREE_SANS_ATTAQUE_S * pasParSeconde_;
    musique_ = attaqueRecente && recent_ >= pic_ - ECART_MUSIQUE_DB;

    // An attack's force: how far the hops since it rose over the quietest of the hops before it
    // (a kick or a snare rises more than a hi-hat). The detector tells it about 4 hops late.
    niveaux_[pas_ % niveaux_.size()] = db;
    if (a_->sortieOnset->data[0] > 0.0f) {
        float haut = -200.0f, bas = 0.0f;
        for (std::size_t k = 0; k < niveaux_.size() - 3; ++k) {
            const float d = niveaux_[(pas_ + niveaux_.size() - k) % niveaux_.size()];
            if (k < 5) haut = std::max(haut, d);
            else bas = std::min(bas, d);
        }
        boucle_.attaque(static_cast<double>(aubio_onset_get_last(a_->onset)), haut - bas);
    }
    if (battement) boucle_.battementSuiveur(static_cast<double>(aubio_tempo_get_last(a_->tempo)));
    if (!musique_) {
        boucle_.oublier();
        return false;
    }
    const std::optional<BattementDit> dit = boucle_.avancer(static_cast<double>(position()));
    if (dit) dit_ = *dit;
    return dit.has_value();
}

}  // namespace korvalen
