// Nothing to run: the program exists to be linked from the whole game library alone.
int main() {
    return 0;
}
