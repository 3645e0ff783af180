/*
 * Keeps no copy of the token: both functions work on one environment variable, so launchToken sees
 * what useToken stored.
 */
#include "platform/windowactivation.h"

#include <QtGlobal>

namespace WindowActivation {
namespace {
const char *const TokenVariable = "XDG_ACTIVATION_TOKEN";
} // namespace

QString launchToken()
{
    return qEnvironmentVariable(TokenVariable);
}

void useToken(const QString &token)
{
    if (!token.isEmpty())
        qputenv(TokenVariable, token.toUtf8());
}
} // namespace WindowActivation
