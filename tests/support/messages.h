#pragma once

#include <QString>

// The program's own messages as the user reads them, written out here apart from the program's
// code, so a test catches a change to a single character.
namespace Expected {

inline const QString documentOffline =
    QStringLiteral("Voce precisa estar conectado com a internet para baixar esta aula\r"
                   "após se conectar selecione novamente a aula desejada\r"
                   "O download iniciara automaticamente.");
inline const QString simulatorOffline =
    QStringLiteral("Voce precisa estar conectado com a internet para baixar este simulador\r"
                   "após se conectar selecione novamente o simulador\r"
                   "O download iniciara automaticamente.");

} // namespace Expected
