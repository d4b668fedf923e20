/*
 * Prints the word latchkey and a newline, then exits with 0.
 */
#include <cstdio>

int main() {
    std::puts("latchkey");
    return 0;
}
