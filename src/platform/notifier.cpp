#include "notifier.h"

Notifier::~Notifier() = default;
