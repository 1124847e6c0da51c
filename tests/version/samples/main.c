/* A trivial program: the samples exist only for their resources. */
int main(void) {
    return 0;
}
