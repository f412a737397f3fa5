#pragma once
// The run and the remote control that pads and tablets drive it by, wired once for the program,
// with or without its window, and for the tests and the benchmarks alike.

#include "config/Configuration.h"
#include "engine/IPort.h"
#include "engine/Variables.h"
#include "remote/Telecommande.h"
#include "run/Marche.h"

namespace korvalen {

class IMessages;

/// The run with its remote control: the pad's lights follow the live buttons and the surfaces the
/// lamps. A window, when there is one, shows `marche`; the remote control goes before the run at
/// the end.
struct Pilotage {
    Pilotage(Variables& v, IAudioDeviceEnumerator& cartes, IAudioInput& entree, IPort& port, IMessages& messages,
             Emplacements emplacements);

    Marche marche;
    Telecommande telecommande;
};

}  // namespace korvalen
