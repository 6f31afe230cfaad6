#!/bin/sh
# Registers the PostgreSQL ODBC driver (Debian package odbc-postgresql) for the current user.
here=$(dirname "$0")
. "$here/../talk.sh"
open_terminal "$0"
register_driver "PostgreSQL Unicode" "PostgreSQL ODBC driver (Unicode)" psqlodbcw.so odbc-postgresql
