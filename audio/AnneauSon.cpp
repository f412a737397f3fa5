#include "audio/AnneauSon.h"

#include <linux/futex.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <ctime>

namespace korvalen {

AnneauSon::AnneauSon(std::size_t capacite)
    : capacite_(capacite), echantillons_(std::make_unique<std::atomic<float>[]>(capacite)) {
    for (std::size_t i = 0; i < capacite_; ++i) echantillons_[i].store(0.0f, std::memory_order_relaxed);
}

void AnneauSon::ecrire(const float* echantillons, std::size_t n) {
    // Two writers would mix their samples and break the readers' overwrite check: a stream's
    // callback held up past its closing loses its samples to the next stream's.
    if (ecriture_.exchange(true, std::memory_order_acquire)) return;
    std::uint64_t total = total_.load(std::memory_order_relaxed);
    // Only the newest samples can stay.
    if (n > capacite_) {
        echantillons += n - capacite_;
        total += n - capacite_;
        n = capacite_;
    }
    // Tells first how far this write reaches, so that a reader copying meanwhile knows which of
    // its samples may have been overwritten.
    enCours_.store(total + n, std::memory_order_relaxed);
    std::atomic_thread_fence(std::memory_order_release);
    for (std::size_t i = 0; i < n; ++i) {
        echantillons_[(total + i) % capacite_].store(echantillons[i], std::memory_order_relaxed);
    }
    // Publishes the samples: a reader that sees the new total sees them.
    total_.store(total + n, std::memory_order_release);
    ecriture_.store(false, std::memory_order_release);
}

std::uint64_t AnneauSon::plusAncien() const {
    const std::uint64_t t = total();
    return std::max(debut_.load(std::memory_order_acquire), t > capacite_ ? t - capacite_ : 0);
}

bool AnneauSon::copier(std::uint64_t de, float* dest, std::size_t n) const {
    const std::uint64_t avant = total();
    const std::uint64_t debut = debut_.load(std::memory_order_acquire);
    for (std::size_t i = 0; i < n; ++i) {
        const std::uint64_t k = de + i;
        const bool tenu = k >= debut && k < avant && avant - k <= capacite_;
        dest[i] = tenu ? echantillons_[k % capacite_].load(std::memory_order_relaxed) : 0.0f;
    }
    std::atomic_thread_fence(std::memory_order_acquire);
    // Samples the writer reached during the copy may hold newer sound: they are dropped.
    const std::uint64_t apres = enCours_.load(std::memory_order_relaxed);
    bool intact = true;
    for (std::size_t i = 0; i < n && de + i + capacite_ < apres; ++i) {
        dest[i] = 0.0f;
        intact = false;
    }
    return intact;
}

std::uint64_t AnneauSon::copierDerniers(float* dest, std::size_t n) const {
    // A few tries at most: a copy near the whole ring may always be overtaken, and then keeps zeros.
    for (int essai = 1;; ++essai) {
        const std::uint64_t total = this->total();
        const std::uint64_t de = total >= n ? total - n : 0;
        const std::size_t manque = total >= n ? 0 : static_cast<std::size_t>(n - total);
        std::fill(dest, dest + manque, 0.0f);
        // A copy overtaken by the writer is taken again from the newer end.
        if (copier(de, dest + manque, n - manque) || essai == 3) return total;
    }
}

void AnneauSon::copierAvant(std::uint64_t fin, float* dest, std::size_t n) const {
    const std::uint64_t de = fin >= n ? fin - n : 0;
    const std::size_t manque = fin >= n ? 0 : static_cast<std::size_t>(n - fin);
    std::fill(dest, dest + manque, 0.0f);
    copier(de, dest + manque, n - manque);
}

namespace {

// The futex calls themselves: a wake never blocks, a wait sleeps until the word changes, a wake
// comes or the time passes.
void reveillerMot(std::atomic<std::uint32_t>& mot) {
    syscall(SYS_futex, reinterpret_cast<std::uint32_t*>(&mot), FUTEX_WAKE_PRIVATE, INT_MAX, nullptr, nullptr, 0);
}

void dormirSurMot(std::atomic<std::uint32_t>& mot, std::uint32_t vu, std::chrono::steady_clock::duration pour) {
    const auto ns = std::chrono::duration_cast<std::chrono::nanoseconds>(pour).count();
    if (ns <= 0) return;
    timespec t{static_cast<time_t>(ns / 1000000000), static_cast<long>(ns % 1000000000)};
    syscall(SYS_futex, reinterpret_cast<std::uint32_t*>(&mot), FUTEX_WAIT_PRIVATE, vu, &t, nullptr, 0);
}

static_assert(sizeof(std::atomic<std::uint32_t>) == sizeof(std::uint32_t));

}  // namespace

void AnneauSon::estampiller(std::chrono::steady_clock::time_point instant) {
    if (ecriture_.exchange(true, std::memory_order_acquire)) return;  // a writer held up past its stream
    const std::uint64_t total = total_.load(std::memory_order_relaxed);
    const std::uint64_t n = nbEstampilles_.load(std::memory_order_relaxed);
    Case& c = estampilles_[n % NB_ESTAMPILLES];
    const std::uint64_t seq = c.sequence.load(std::memory_order_relaxed);
    c.sequence.store(seq + 1, std::memory_order_relaxed);
    std::atomic_thread_fence(std::memory_order_release);
    c.total.store(total, std::memory_order_relaxed);
    c.instant.store(instant.time_since_epoch().count(), std::memory_order_relaxed);
    c.sequence.store(seq + 2, std::memory_order_release);
    nbEstampilles_.store(n + 1, std::memory_order_release);
    ecriture_.store(false, std::memory_order_release);
    // A waiter whose total has come is woken once: it asks again for its next wait. The fence
    // pairs with the waiter's: either it sees the new total, or this sees its threshold.
    std::atomic_thread_fence(std::memory_order_seq_cst);
    for (Reveil& r : reveils_) {
        std::uint64_t seuil = r.seuil.load(std::memory_order_acquire);
        if (total < seuil || !r.seuil.compare_exchange_strong(seuil, UINT64_MAX, std::memory_order_acq_rel)) continue;
        r.mot.fetch_add(1, std::memory_order_release);
        reveillerMot(r.mot);
    }
}

EstampilleSon AnneauSon::derniereEstampille() const {
    for (;;) {
        const std::uint64_t n = nbEstampilles_.load(std::memory_order_acquire);
        if (n == 0) return {};
        const Case& c = estampilles_[(n - 1) % NB_ESTAMPILLES];
        const std::uint64_t avant = c.sequence.load(std::memory_order_acquire);
        const std::uint64_t total = c.total.load(std::memory_order_relaxed);
        const std::int64_t instant = c.instant.load(std::memory_order_relaxed);
        std::atomic_thread_fence(std::memory_order_acquire);
        // Torn (written meanwhile) or already a newer stamp's: read again.
        if (avant % 2 != 0 || c.sequence.load(std::memory_order_relaxed) != avant ||
            nbEstampilles_.load(std::memory_order_acquire) != n) {
            continue;
        }
        return {total, std::chrono::steady_clock::time_point(std::chrono::steady_clock::duration(instant)), n};
    }
}

bool AnneauSon::attendre(Attente qui, std::uint64_t seuil, std::chrono::steady_clock::time_point limite) {
    Reveil& r = reveils_[static_cast<std::size_t>(qui)];
    const std::uint32_t vu = r.mot.load(std::memory_order_acquire);
    r.seuil.store(seuil, std::memory_order_seq_cst);
    std::atomic_thread_fence(std::memory_order_seq_cst);
    // Sound that came before the wait was asked for ends it at once.
    if (total() < seuil) dormirSurMot(r.mot, vu, limite - std::chrono::steady_clock::now());
    r.seuil.store(UINT64_MAX, std::memory_order_seq_cst);
    return total() >= seuil;
}

void AnneauSon::reveiller(Attente qui) {
    Reveil& r = reveils_[static_cast<std::size_t>(qui)];
    r.mot.fetch_add(1, std::memory_order_release);
    reveillerMot(r.mot);
}

}  // namespace korvalen
