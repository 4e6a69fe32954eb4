#pragma once

// Entries the host calls into the library, on any thread. Each copies what
// it is given and hands the work to the main thread (at once when called
// there, at the start of the next frame otherwise).

// WeChat's authorization code; null or empty when the player did not authorize.
void winXinLoginOnResp(const char* code);
