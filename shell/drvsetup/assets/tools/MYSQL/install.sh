#!/bin/sh
# Registers the MariaDB ODBC driver (Debian package odbc-mariadb), which also serves MySQL
# servers, for the current user.
here=$(dirname "$0")
. "$here/../talk.sh"
open_terminal "$0"
register_driver "MariaDB Unicode" "MariaDB and MySQL ODBC driver" libmaodbc.so odbc-mariadb
