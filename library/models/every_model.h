#pragma once

// Every kind of oscillator's operations, a file a kind: a visit of the
// Oscillator variant finds each kind's overload here, and a kind without
// one is a compile error.
#include "library/models/classical_top.h"
#include "library/models/free_rotor.h"
#include "library/models/harmonic.h"
#include "library/models/hindered_rotor.h"
#include "library/models/level_list.h"
#include "library/models/linear_rotor.h"
#include "library/models/morse.h"
#include "library/models/symmetric_top.h"
