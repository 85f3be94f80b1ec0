#include "run.h"

int main(int argc, char** argv) { return tamarind_main(argc, argv); }
