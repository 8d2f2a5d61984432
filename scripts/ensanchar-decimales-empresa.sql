-- A company database made on MariaDB by an earlier ConsolaWeb has its SQL Server float columns as
-- MariaDB's single-precision float (about 7 significant digits). This turns every float column of
-- the current database into double, as SQL Server's float is, keeping each column's NULL clause,
-- default and comment. Values already rounded stay as they are. Run it once, on the company database
-- only (the web office's float columns are its own):
--   mariadb --database=EMPRESA < scripts/ensanchar-decimales-empresa.sql
DELIMITER //
BEGIN NOT ATOMIC
  FOR t IN (SELECT TABLE_NAME AS tabla,
                   GROUP_CONCAT(CONCAT('MODIFY COLUMN `', REPLACE(COLUMN_NAME, '`', '``'), '` double',
                                       IF(IS_NULLABLE = 'NO', ' NOT NULL', ' NULL'),
                                       IF(COLUMN_DEFAULT IS NULL OR COLUMN_DEFAULT = 'NULL', '',
                                          CONCAT(' DEFAULT ', COLUMN_DEFAULT)),
                                       IF(COLUMN_COMMENT = '', '', CONCAT(' COMMENT ', QUOTE(COLUMN_COMMENT))))
                                ORDER BY ORDINAL_POSITION SEPARATOR ', ') AS cambios
            FROM information_schema.COLUMNS
            WHERE TABLE_SCHEMA = DATABASE() AND DATA_TYPE = 'float'
            GROUP BY TABLE_NAME)
  DO
    EXECUTE IMMEDIATE CONCAT('ALTER TABLE `', REPLACE(t.tabla, '`', '``'), '` ', t.cambios);
  END FOR;
END//
DELIMITER ;
