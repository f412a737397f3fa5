// Fuzzer of what a stranger's browser hands the phone's page: the first byte picks the reader (a
// WebSocket message, the pairing form, a Host header, an Origin beside a Host), the rest is the
// stranger's bytes. A message that comes through names a live button, a mode and a command that exist.

#include <QByteArrayView>
#include <cstdint>
#include <cstdlib>

#include "web/ControleWeb.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 1) return 0;
    const QByteArrayView octets(reinterpret_cast<const char*>(data + 1), static_cast<qsizetype>(size - 1));
    switch (data[0] % 4) {
        case 0:
            if (const std::optional<korvalen::ActionDistante> a = korvalen::decoderMessageWeb(octets)) {
                using T = korvalen::ActionDistante::Type;
                if (static_cast<std::size_t>(octets.size()) > korvalen::TAILLE_MESSAGE_WEB_MAX) std::abort();
                if (a->type == T::BoutonDirect && (a->index < 0 || a->index > 4)) std::abort();
                if (a->type == T::ModeParPosition && a->index < 0) std::abort();
                if (a->type == T::ModeParNom || a->type == T::BasculerBoutonDirect || a->type == T::BasculerMarche) std::abort();
            }
            break;
        case 1:
            if (const std::optional<QString> code = korvalen::lireFormulaireCode(octets)) {
                if (code->size() != 6) std::abort();
                for (const QChar c : *code) {
                    if (!c.isDigit()) std::abort();
                }
            }
            break;
        case 2: {
            korvalen::NomsMachine m;
            m.port = 8080;
            m.noms = {QStringLiteral("localhost"), QStringLiteral("127.0.0.1"), QStringLiteral("regie")};
            if (korvalen::hoteAdmis(octets, m) && !octets.contains(":8080")) std::abort();
            break;
        }
        default: {
            const qsizetype coupure = octets.indexOf('\n');
            if (coupure < 0) break;
            const QByteArrayView origine = octets.first(coupure), hote = octets.sliced(coupure + 1);
            if (korvalen::origineAdmise(origine, hote) && !origine.startsWith("http://")) std::abort();
            break;
        }
    }
    return 0;
}
