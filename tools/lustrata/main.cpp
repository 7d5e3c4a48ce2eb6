// STUB: replaced by the command line.
#include <stdio.h>
int main() {
    puts("lustrata");
    return 0;
}
