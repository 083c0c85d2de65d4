#pragma once

// The commands "MW Estimation" and "Cl/Br Estimation", which every view of a spectrum offers.
namespace zarnms {

class CSpectrum;

void ShowMwEstimate(const CSpectrum& spectrum);
void ShowClBrEstimate(const CSpectrum& spectrum);

}  // namespace zarnms
