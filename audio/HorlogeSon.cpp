#include "audio/HorlogeSon.h"

namespace korvalen {

namespace {
double secondes(std::chrono::steady_clock::time_point t) {
    return std::chrono::duration<double>(t.time_since_epoch()).count();
}
}  // namespace

HorlogeSon::HorlogeSon(const AnneauSon* source, double frequence, Horloge horloge)
    : source_(source), frequence_(frequence), horloge_(std::move(horloge)),
      numero_(source != nullptr ? source->derniereEstampille().numero : 0) {}

void HorlogeSon::noter(const EstampilleSon& e) { prendre(e.total, e.instant); }

void HorlogeSon::relever() const {
    if (source_ == nullptr) return;
    const EstampilleSon e = source_->derniereEstampille();
    if (e.numero <= numero_) return;
    numero_ = e.numero;
    prendre(e.total, e.instant);
}

void HorlogeSon::prendre(std::uint64_t total, std::chrono::steady_clock::time_point instant) const {
    if (dernierInstant_ && instant < *dernierInstant_) return;
    // No block for longer than a callback is ever held up: the device stalled, and its sound goes
    // on from here. (A callback held up less long catches up, and changes nothing.)
    if (dernierInstant_ && instant - *dernierInstant_ > REPRISE) origines_.clear();
    const double origine = secondes(instant) - static_cast<double>(total) / frequence_;
    dernierInstant_ = instant;
    // Earlier stamps that came later than this one can never be the earliest again.
    while (!origines_.empty() && origines_.back().origine >= origine) origines_.pop_back();
    origines_.push_back({instant, origine});
    while (origines_.size() > 1 && instant - origines_.front().instant > FENETRE) origines_.pop_front();
}

std::optional<double> HorlogeSon::maintenant() const {
    relever();
    if (origines_.empty()) return std::nullopt;
    return (secondes(horloge_()) - origines_.front().origine) * frequence_;
}

std::optional<std::chrono::steady_clock::time_point> HorlogeSon::arrivee(double position) const {
    relever();
    if (origines_.empty()) return std::nullopt;
    const double s = origines_.front().origine + position / frequence_;
    return std::chrono::steady_clock::time_point(
        std::chrono::duration_cast<std::chrono::steady_clock::duration>(std::chrono::duration<double>(s)));
}

std::optional<std::chrono::steady_clock::duration> HorlogeSon::dans(double position) const {
    const std::optional<std::chrono::steady_clock::time_point> a = arrivee(position);
    if (!a) return std::nullopt;
    return *a - horloge_();
}

}  // namespace korvalen
