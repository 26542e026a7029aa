// handOffset: how far a hand layer of the cabin overlay is shifted down.
//
// Window units (the window spans -1..1): 0 for a raised hand, -40/512 at
// rest, -80/512 lowered. Values beyond +-1 count as +-1.
#pragma once

float handOffset(int handValue);
