// Calibration of a digitizer tablet to a paper chart.
#pragma once

short setup_tablet();
