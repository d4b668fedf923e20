/*
 * Registers each empty handler under its own name, so a scene button that names one finds it and
 * its press has no effect.
 */
#include "outreach/emp_script.h"

void EMP_Script::reflect(lk::Reflector<EMP_Script>& r) {
    r.op("ShowInterestialAds", &EMP_Script::ShowInterestialAds);
    r.op("ShowRewardedAds", &EMP_Script::ShowRewardedAds);
    r.op("Share_Game", &EMP_Script::Share_Game);
    r.op("Rating_Game", &EMP_Script::Rating_Game);
    r.op("Quit_fun", &EMP_Script::Quit_fun);
    r.op("final_ita_Ad", &EMP_Script::final_ita_Ad);
    r.op("ita_mid_call", &EMP_Script::ita_mid_call);
}
