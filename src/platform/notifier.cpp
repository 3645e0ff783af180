/*
 * Gives the abstract interface's virtual destructor its single out-of-line definition.
 */
#include "platform/notifier.h"

Notifier::~Notifier() = default;
