/*
 * Holds the process-wide count of open question boxes, starting at none.
 */
#include "core/context/OpenQuestionBoxes.h"

int g_nOpenQuestionBoxes = 0;
