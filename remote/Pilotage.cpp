/*
 * Builds the run first, then the remote control over it, and connects the run's live-button and
 * output signals to the control, so pad lights and surfaces follow the run.
 */
#include "remote/Pilotage.h"

#include <utility>

namespace korvalen {

Pilotage::Pilotage(Variables& v, IAudioDeviceEnumerator& cartes, IAudioInput& entree, IPort& port,
                   IMessages& messages, Emplacements emplacements)
    : marche(v, cartes, entree, port, messages, std::move(emplacements)), telecommande(marche, messages) {
    QObject::connect(&marche, &Marche::boutonDirectChange, &telecommande, &Telecommande::boutonDirectChange);
    QObject::connect(&marche, &Marche::sortiesChangees, &telecommande, &Telecommande::sortiesChangees);
}

}  // namespace korvalen
