#pragma once
// The chaser's steps on the beat, in the sound's time: the beats the analysis hears place the
// steps, and a timer says when the next one is due.

#include <QObject>
#include <QTimer>
#include <chrono>

#include "audio/HorlogeSon.h"
#include "audio/LecteurSon.h"
#include "audio/PlacementPas.h"

namespace korvalen {

class AnneauSon;

/// Places the steps on the beats heard and tells, by pas(), when one is due; the clock is the
/// sound's own, made afresh at each opening of the card.
class PasAuBattement : public QObject {
    Q_OBJECT
public:
    /// `son`: the ring the card delivers to; `avance`: how many samples before a beat's sound
    /// arrives its step leaves (the way from the timer to the port).
    PasAuBattement(const AnneauSon& son, double avance, QObject* parent = nullptr);

    /// A new stream: the sound's time starts again from its stamps.
    void nouveauFlux();
    /// No step until the next beat heard: the run stopped, the analysis changed or the music ended.
    void oublier();
    /// A beat the analysis heard: a step now if one is due, and the next one awaited.
    void entendu(const BattementPrevu& b);
    /// Whether a beat was heard within `attente` of the sound's time now.
    bool recents(std::chrono::milliseconds attente) const;

signals:
    /// A step on the beat is due now.
    void pas();

private:
    void armer();
    void echu();

    const AnneauSon& son_;
    HorlogeSon horloge_;
    PlacementPas placement_;
    QTimer prevu_;
};

}  // namespace korvalen
