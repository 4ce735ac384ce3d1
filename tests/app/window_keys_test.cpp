/*
 * A program that does nothing and exits with status 0.
 */
#include <QObject>
int main(){}
