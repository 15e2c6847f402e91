// The client's entry point.
#include "Base/Base.h"

int main(int, char**) {
    return 0;
}
