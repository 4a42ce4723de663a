// The program every room's link check builds: the room's objects come in whole beside it.
int main() { return 0; }
