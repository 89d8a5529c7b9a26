// Calibration of a digitizer tablet to a paper chart (the SETUP command).
#pragma once

short setup_tablet();
