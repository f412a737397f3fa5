#include "audio/CaptureAudio.h"

#include <algorithm>
#include <thread>

namespace korvalen {

namespace {
constexpr std::uint8_t SILENCE = 128;
}

CaptureAudio::CaptureAudio(IAudioInput& entree, std::chrono::milliseconds attenteMax, Horloge horloge)
    : entree_(entree), attenteMax_(attenteMax), horloge_(std::move(horloge)), anneau_(std::make_shared<AnneauSon>()) {
    // Silence rather than zeros: a capture before any sound arrives must show level 0, not 100.
    tampon_.fill(SILENCE);
    entree_.brancherAnneau(anneau_);
}

CaptureAudio::~CaptureAudio() {
    if (guetteur_.joinable()) {
        {
            const std::lock_guard l(mGuet_);
            guetFin_ = true;
        }
        guet_.notify_all();
        anneau_->reveiller(AnneauSon::Attente::Tick);
        guetteur_.join();
    }
    entree_.brancherAnneau(nullptr);
}

void CaptureAudio::prevenir(std::function<void()> arrivee) {
    arrivee_ = std::move(arrivee);
    // A thread that cannot be made throws: the caller looks again at the bound only.
    if (!guetteur_.joinable()) guetteur_ = std::thread([this] { guetter(); });
}

void CaptureAudio::guetterArrivee() {
    if (!guetteur_.joinable()) return;
    {
        const std::lock_guard l(mGuet_);
        ++guetDemande_;
        // A capture whose samples are all stamped but not yet there waits for the next block.
        guetSeuil_ = std::max(seuilDemande_, anneau_->total() + 1);
        // The device stamps in the steady clock's time.
        guetLimite_ = std::chrono::steady_clock::now() + (limite_ - horloge_());
    }
    guet_.notify_all();
}

void CaptureAudio::oublierArrivee() {
    if (!guetteur_.joinable()) return;
    {
        const std::lock_guard l(mGuet_);
        ++guetDemande_;
        guetFait_ = guetDemande_;
    }
    anneau_->reveiller(AnneauSon::Attente::Tick);
}

void CaptureAudio::guetter() {
    std::unique_lock l(mGuet_);
    for (;;) {
        guet_.wait(l, [this] { return guetFin_ || guetFait_ != guetDemande_; });
        if (guetFin_) return;
        const unsigned demande = guetFait_ = guetDemande_;
        const std::uint64_t seuil = guetSeuil_;
        const auto limite = guetLimite_;
        l.unlock();
        anneau_->attendre(AnneauSon::Attente::Tick, seuil, limite);
        l.lock();
        // A wait given up or asked again meanwhile tells nothing.
        if (guetFin_) return;
        if (demande == guetDemande_ && arrivee_) arrivee_();
    }
}

int echantillonsParBloc(int periodeMs, const ReglagesAnalyse& analyse) {
    // The bands measure each block as it comes: a block held back until it makes a fixed size
    // would reach them up to a block late.
    if (analyse.bandes) return BLOC_DU_PERIPHERIQUE;
    if (analyse.gainAuto || analyse.rythme) return ECHANTILLONS_CAPTURE;
    constexpr int PLAFOND_MS = 70;
    const int moitie = static_cast<int>(static_cast<long>(std::min(periodeMs / 2, PLAFOND_MS)) * FREQUENCE_CAPTURE / 1000);
    return std::max(ECHANTILLONS_CAPTURE, moitie);
}

bool CaptureAudio::ouvrirEtDemarrer(int numero, int echantillonsParBloc) {
    bloc_ = echantillonsParBloc;
    entree_.choisirBloc(echantillonsParBloc);
    if (!entree_.open(numero)) return false;
    // A stream that opens but does not start would only give silence: that is a failed opening.
    if (!entree_.start()) return false;
    // A new run starts from silence, not from the last sound of the previous one.
    tampon_.fill(SILENCE);
    anneau_->vider();
    analyse_.reinitialiser();
    mesurePrecedente_.reset();
    demarrage_ = true;
    finDemarrage_ = horloge_() + DELAI_DEMARRAGE;
    return true;
}

void CaptureAudio::demanderCapture() {
    using std::chrono::milliseconds;
    const auto maintenant = horloge_();
    if (demarrage_ && maintenant >= finDemarrage_) demarrage_ = false;
    // Within the start-up delay, waiting past its end would only hold the tick longer.
    const milliseconds attente =
        demarrage_ ? std::min(attenteMax_, std::chrono::ceil<milliseconds>(finDemarrage_ - maintenant)) : attenteMax_;
    limite_ = maintenant + attente;
    seuilDemande_ = anneau_->total() + ECHANTILLONS_CAPTURE;
    entree_.demanderCapture();
}

std::optional<CaptureResult> CaptureAudio::releverCapture(Variables& v) {
    const auto reste = std::max(std::chrono::milliseconds(0),
                                std::chrono::ceil<std::chrono::milliseconds>(limite_ - horloge_()));
    // On TimedOut and NotOpen the buffer still holds the last samples, so the bars repeat them.
    const std::optional<CaptureResult> releve = entree_.releverCapture(tampon_, reste);
    if (!releve) return std::nullopt;
    CaptureResult resultat = *releve;
    if (resultat == CaptureResult::Ok) demarrage_ = false;
    if (resultat == CaptureResult::TimedOut && demarrage_) resultat = CaptureResult::Starting;
    const auto mesure = horloge_();
    const double secondes =
        mesurePrecedente_ ? std::chrono::duration<double>(mesure - *mesurePrecedente_).count() : 0.0;
    mesurePrecedente_ = mesure;
    // New settings ("Appliquer" during a run) start the gain afresh rather than from a peak
    // followed under other settings.
    if (v.analyse.bandes != reglages_.bandes || v.analyse.gainAuto != reglages_.gainAuto) analyse_.reinitialiser();
    reglages_ = v.analyse;
    v.niveaux = analyse_.niveaux(v.analyse, tampon_, *anneau_, secondes);
    return resultat;
}

CaptureResult CaptureAudio::CaptureLevels(Variables& v) {
    demanderCapture();
    for (;;) {
        if (const std::optional<CaptureResult> r = releverCapture(v)) return *r;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
}

void CaptureAudio::CloseDevice() {
    entree_.close(attenteMax_);
    demarrage_ = false;
}

bool CaptureAudio::ouvert() const { return entree_.isOpen(); }

}  // namespace korvalen
